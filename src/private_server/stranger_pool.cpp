/*
 * Keeps two views of the same places in step: connection ids by address, and addresses ordered by
 * how many they hold. add and leave take an address's old count out of by_count_ before its ids
 * change and enter the new count afterwards; admit reads the end of that order to choose whose
 * place to take.
 */
#include "private_server/stranger_pool.hpp"

namespace vellumo::server {

std::size_t StrangerPool::held_by(const Address& peer) const {
  auto found = held_.find(peer);
  return found == held_.end() ? 0 : found->second.size();
}

void StrangerPool::add(const Address& peer, std::uint64_t id) {
  auto& ids = held_[peer];
  if (!ids.empty()) by_count_.erase({ids.size(), peer});
  ids.insert(id);
  by_count_.insert({ids.size(), peer});
  ++size_;
}

void StrangerPool::leave(const Address& peer, std::uint64_t id) {
  auto found = held_.find(peer);
  if (found == held_.end() || !found->second.contains(id)) return;
  auto& ids = found->second;
  by_count_.erase({ids.size(), peer});
  ids.erase(id);
  --size_;
  if (ids.empty()) {
    held_.erase(found);
  } else {
    by_count_.insert({ids.size(), peer});
  }
}

StrangerPool::Admission StrangerPool::admit(const Address& peer, std::uint64_t id) {
  const std::size_t held = held_by(peer);
  if (held >= per_peer_) return {Verdict::peer_full};
  if (size_ < places_) {
    add(peer, id);
    return {Verdict::admitted};
  }
  if (by_count_.empty()) return {Verdict::pool_full};  // a pool of no places
  // A copy, not a reference: leave() erases this very element from by_count_.
  const auto [most, heaviest] = *by_count_.rbegin();
  // With 3 places against 4, a swap would only turn the shares round, and 3 + 2 > 4 refuses it; 2
  // against 4 passes and ends as 3 against 3.
  if (held != 0 && held + 2 > most) return {Verdict::pool_full};
  const std::uint64_t oldest = *held_.at(heaviest).begin();
  leave(heaviest, oldest);
  add(peer, id);
  return {Verdict::admitted, oldest};
}

}  // namespace vellumo::server
