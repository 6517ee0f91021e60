#pragma once

// A paged list's records in list order, as one immutable value that many
// requests read at once while the next one is made from it. The entries sit
// in chunks of a few hundred, each shared by every order that has not
// changed it: an order with a few records changed is a copy of the chunk
// table and of the chunks those records touch, not of the whole list.
// Copying 100,000 entries per save, or holding a lock across every
// request's filter and page so that they could be changed in place, made a
// busy office's lists wait seconds behind each other.
//
// Entries are ordered by `before` (summary_cache.hpp: newest createdAt
// first, then the later update, then the later insert); no two entries of
// an order compare equal, since each is a different row.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo::db {

// One live record of a type, as its list keeps it.
template <class Summary>
struct SummaryEntry {
  std::int64_t rowid = 0;
  std::int64_t updated_at = 0;
  std::string id;
  Summary summary;
};

// The list order: newest createdAt first (bytes compared as unsigned), then
// the later update, then the later insert.
template <class Summary>
bool listed_before(const SummaryEntry<Summary>& a, const SummaryEntry<Summary>& b) {
  const std::string_view ca = a.summary.created_at(), cb = b.summary.created_at();
  if (ca != cb) return ca > cb;  // char_traits<char> compares as unsigned
  if (a.updated_at != b.updated_at) return a.updated_at > b.updated_at;
  return a.rowid > b.rowid;
}

template <class Summary>
class SummaryOrder {
 public:
  using Entry = SummaryEntry<Summary>;
  using EntryPtr = std::shared_ptr<const Entry>;

  // Chunks are cut at this size and split when an edit doubles one.
  static constexpr std::size_t CHUNK = 256;

  SummaryOrder() = default;

  // `sorted` in list order.
  static SummaryOrder of_sorted(std::vector<EntryPtr> sorted) {
    SummaryOrder order;
    for (std::size_t begin = 0; begin < sorted.size(); begin += CHUNK) {
      const std::size_t end = std::min(sorted.size(), begin + CHUNK);
      order.chunks_.push_back(std::make_shared<const Chunk>(std::make_move_iterator(sorted.begin() + begin),
                                                            std::make_move_iterator(sorted.begin() + end)));
    }
    order.count_ends();
    return order;
  }

  std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }

  // The k-th entry in list order, k < size().
  const Entry& operator[](std::size_t k) const {
    const std::size_t c = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), k) - ends_.begin());
    return *(*chunks_[c])[k - (c == 0 ? 0 : ends_[c - 1])];
  }

  // Calls `visit(const Entry&)` for every entry in list order.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (const auto& chunk : chunks_) {
      for (const EntryPtr& entry : *chunk) visit(*entry);
    }
  }

  // This order without the entries of `gone` (each one of this order's
  // entries) and with `fresh` added; the chunks neither touches are shared
  // with this order.
  SummaryOrder edited(const std::vector<const Entry*>& gone, std::vector<EntryPtr> fresh) const {
    Editing editing(chunks_);
    for (const Entry* entry : gone) editing.remove(*entry);
    std::sort(fresh.begin(), fresh.end(), [](const EntryPtr& a, const EntryPtr& b) { return listed_before(*a, *b); });
    for (EntryPtr& entry : fresh) editing.insert(std::move(entry));
    SummaryOrder order;
    order.chunks_ = editing.finish();
    order.count_ends();
    return order;
  }

 private:
  using Chunk = std::vector<EntryPtr>;

  static bool before(const EntryPtr& a, const Entry& b) { return listed_before(*a, b); }

  // The chunk table being edited: a chunk is copied the first time an edit
  // touches it, and changed in place after that.
  class Editing {
   public:
    explicit Editing(const std::vector<std::shared_ptr<const Chunk>>& chunks) {
      slots_.reserve(chunks.size() + 1);
      for (const auto& chunk : chunks) slots_.push_back(Slot{chunk, nullptr});
    }

    void remove(const Entry& entry) {
      const std::size_t c = chunk_for(entry);
      if (c == slots_.size()) return;
      const Chunk& in = view(c);
      auto at = std::lower_bound(in.begin(), in.end(), entry, before);
      if (at == in.end() || at->get() != &entry) return;
      if (in.size() == 1) {
        // No empty chunk stays: chunk_for reads each chunk's last entry.
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(c));
        return;
      }
      Chunk& own = owned(c);
      own.erase(own.begin() + (at - in.begin()));
    }

    void insert(EntryPtr entry) {
      if (slots_.empty()) {
        slots_.push_back(Slot{nullptr, std::make_shared<Chunk>(1, std::move(entry))});
        return;
      }
      std::size_t c = chunk_for(*entry);
      if (c == slots_.size()) --c;  // after every entry: the last chunk
      Chunk& own = owned(c);
      own.insert(std::upper_bound(own.begin(), own.end(), *entry,
                                  [](const Entry& a, const EntryPtr& b) { return listed_before(a, *b); }),
                 std::move(entry));
    }

    std::vector<std::shared_ptr<const Chunk>> finish() {
      std::vector<std::shared_ptr<const Chunk>> chunks;
      chunks.reserve(slots_.size());
      for (Slot& slot : slots_) {
        if (!slot.own) {
          chunks.push_back(std::move(slot.shared));
          continue;
        }
        Chunk& own = *slot.own;
        if (own.size() < 2 * CHUNK) {
          chunks.push_back(std::move(slot.own));
          continue;
        }
        for (std::size_t begin = 0; begin < own.size(); begin += CHUNK) {
          const std::size_t end = std::min(own.size(), begin + CHUNK);
          chunks.push_back(std::make_shared<const Chunk>(std::make_move_iterator(own.begin() + begin),
                                                         std::make_move_iterator(own.begin() + end)));
        }
      }
      return chunks;
    }

   private:
    struct Slot {
      std::shared_ptr<const Chunk> shared;
      std::shared_ptr<Chunk> own;  // set once this edit copied the chunk
    };

    const Chunk& view(std::size_t c) const { return slots_[c].own ? *slots_[c].own : *slots_[c].shared; }

    Chunk& owned(std::size_t c) {
      Slot& slot = slots_[c];
      if (!slot.own) {
        slot.own = slot.shared ? std::make_shared<Chunk>(*slot.shared) : std::make_shared<Chunk>();
        slot.shared.reset();
      }
      return *slot.own;
    }

    // The first chunk whose last entry does not come before `entry` (the
    // one that holds it, or where it goes); slots_.size() when there is
    // none.
    std::size_t chunk_for(const Entry& entry) const {
      std::size_t low = 0, high = slots_.size();
      while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (before(view(mid).back(), entry)) {
          low = mid + 1;
        } else {
          high = mid;
        }
      }
      return low;
    }

    std::vector<Slot> slots_;
  };

  void count_ends() {
    ends_.clear();
    ends_.reserve(chunks_.size());
    std::size_t total = 0;
    for (const auto& chunk : chunks_) ends_.push_back(total += chunk->size());
  }

  std::vector<std::shared_ptr<const Chunk>> chunks_;
  std::vector<std::size_t> ends_;  // entries up to and including each chunk
};

}  // namespace vellumo::db
