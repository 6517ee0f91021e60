// The Linux bodies of the quick native commands.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/cups_printers.hpp"
#include "platform/device_name.hpp"
#include "platform/machine_id.hpp"
#include "platform/native_commands.hpp"
#include "platform/open_url.hpp"
#include "platform/paper_names.hpp"
#include "temp_dir.hpp"

namespace vellumo::platform {
namespace {

namespace fs = std::filesystem;

using vellumo::test::TempDir;

// The temporary stream closes before the path is returned, so a reader finds the whole content. An
// existing file of that name is replaced, which the loops below use to try several contents under
// one name.
fs::path write_file(const TempDir& dir, const std::string& name, const std::string& content) {
  std::ofstream(dir.path() / name, std::ios::binary) << content;
  return dir.path() / name;
}

// 32 hexadecimal digits, so 16 bytes once decoded.
const std::string RAW_ID = "0123456789abcdef0123456789abcdef";

TEST(MachineId, theIdIsTheAppSpecificHmacOfTheMachineIdNotTheRawId) {
  TempDir dir;
  const auto file = write_file(dir, "machine-id", RAW_ID + "\n");
  const auto id = machine_id_from_files({file});
  ASSERT_TRUE(id) << id.error();
  // HMAC-SHA-256(key = the 16 id bytes, message = the application key),
  // first 16 bytes, UUID v4 bits set; computed independently.
  EXPECT_EQ(*id, "linux-7d613d320181422b8f9977a1ac45c5c2");
  EXPECT_EQ(id->find(RAW_ID), std::string::npos);
  EXPECT_EQ(machine_id_from_files({file}).value(), *id);
  // Upper-case digits decode to the same bytes, and this file has no final newline, so an equal id
  // shows that the decoded bytes are hashed and not the file's text.
  const auto upper = write_file(dir, "upper", "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(machine_id_from_files({upper}).value(), *id);
}

TEST(MachineId, aMissingOrUninitialisedFileFallsBackToTheNextCandidate) {
  TempDir dir;
  const auto good = write_file(dir, "dbus-machine-id", RAW_ID + "\n");
  // A file that holds no id yet is passed over, not reported as malformed. systemd keeps the word
  // uninitialized in machine-id until the first boot has set a real one.
  for (const std::string first : {"", "\n", "uninitialized\n"}) {
    const auto empty = write_file(dir, "machine-id", first);
    EXPECT_EQ(machine_id_from_files({empty, good}).value(), "linux-7d613d320181422b8f9977a1ac45c5c2");
  }
  EXPECT_EQ(machine_id_from_files({dir.path() / "absent", good}).value(), "linux-7d613d320181422b8f9977a1ac45c5c2");
}

TEST(MachineId, noFileOrAMalformedOneIsAnError) {
  TempDir dir;
  // The second path lies in a directory that does not exist, which counts as a missing file just
  // like the first.
  const auto none = machine_id_from_files({dir.path() / "a", dir.path() / "b" / "c"});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "Machine id was not found.");
  // Too short with 4 digits, too long with 34, and the right length with a g that is no
  // hexadecimal digit. Unlike a file without an id, each is an error that names the file.
  for (const std::string& bad : std::vector<std::string>{"0123", RAW_ID + "00", "g123456789abcdef0123456789abcdef"}) {
    const auto file = write_file(dir, "machine-id", bad);
    const auto id = machine_id_from_files({file});
    ASSERT_FALSE(id) << bad;
    EXPECT_EQ(id.error().message, "Failed to read machine id: " + file.string() + ": it does not hold 32 hexadecimal digits");
  }
}

// Reads the id of the machine running the test, so only its shape and its stability between two
// calls can be checked.
TEST(MachineId, thisMachineAnswersAStableLinuxId) {
  const auto first = get_machine_id();
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(get_machine_id().value(), *first);
  EXPECT_TRUE(first->starts_with("linux-")) << *first;
  // 6 characters of "linux-" and 32 hexadecimal digits for the 16 bytes kept from the hash, 38 in
  // all.
  EXPECT_EQ(first->size(), 6u + 32u);
}

TEST(DeviceName, theHostNameIsTrimmedAndBlankIsAnError) {
  EXPECT_EQ(device_name_from_hostname("  office-pc \n").value(), "office-pc");
  // C2 A0 is the no-break space in UTF-8: trimming goes by Unicode white space and has to remove
  // both bytes together.
  EXPECT_EQ(device_name_from_hostname("\xC2\xA0office-pc").value(), "office-pc");
  for (const std::string blank : {"", "   ", "\t\n"}) {
    const auto name = device_name_from_hostname(blank);
    ASSERT_FALSE(name);
    EXPECT_EQ(name.error().message, "Device name was empty.");
  }
  const auto mine = get_device_name();
  ASSERT_TRUE(mine) << mine.error();
  EXPECT_FALSE(mine->empty());
}

TEST(OpenUrl, onlyHttpAndHttpsPrefixesAreLaunched) {
  struct Case {
    std::string url;
    bool launched;
  };
  const std::vector<Case> cases = {
      {"HTTP://X", false},         {"ftp://x", false},          {"mailto:a@b", false},
      {"", false},                 {"example.com", false},      {" http://x", false},
      {"javascript:alert(1)", false}, {"http:/x", false},      {"http://", true},
      {"https://example.com/", true},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> launches;
    // Records the command instead of starting it, so the accepted cases can check the exact
    // arguments and the refused ones that the launcher was never called.
    const Status s = open_external_url_with(c.url, [&](const std::vector<std::string>& argv) {
      launches.push_back(argv);
      return Status{};
    });
    if (c.launched) {
      EXPECT_TRUE(s) << c.url;
      EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}})) << c.url;
    } else {
      ASSERT_FALSE(s) << c.url;
      EXPECT_EQ(s.error().message, "Only http and https URLs are supported.") << c.url;
      EXPECT_TRUE(launches.empty()) << c.url;
    }
  }
}

TEST(OpenUrl, aLaunchFailureIsReportedWithItsText) {
  const Status s = open_external_url_with("https://x/", [](const std::vector<std::string>&) { return Status(fail("boom")); });
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message, "Failed to open browser: boom");
}

// Runs the real launcher with a stand-in xdg-open first on PATH that records
// its arguments: the URL must arrive as one argument and no shell may see it.
TEST(OpenUrl, aUrlWithShellCharactersReachesXdgOpenAsOneArgumentAndNothingElseRuns) {
  TempDir dir;
  const fs::path record = dir.path() / "args";
  const fs::path pwned = dir.path() / "pwned";
  // The script writes the argument count on one line and then the first argument without a
  // newline. It writes to a .tmp file and renames it, so once the record exists it is complete and
  // the wait below cannot read half of it.
  const fs::path fake =
      write_file(dir, "xdg-open",
                 "#!/bin/sh\n{ echo \"$#\"; printf '%s' \"$1\"; } > '" + record.string() + ".tmp' && mv '" +
                     record.string() + ".tmp' '" + record.string() + "'\n");
  // Without the execute bit the search along PATH would not run this file as xdg-open.
  fs::permissions(fake, fs::perms::owner_all);
  // A shell that parsed this would run touch, either after the semicolon or inside $(...), and so
  // create the pwned file that the last check looks for.
  const std::string url = "http://x/?a=1&b=2;touch " + pwned.string() + " |id `id` $(touch " + pwned.string() + ") 'q' \"r\"";

  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  // The old PATH stays behind the temp directory because the script itself needs mv from it.
  setenv("PATH", (dir.path().string() + ":" + saved).c_str(), 1);
  const Status s = open_external_url(url);
  // Restored before the assert, since a failed assert leaves the test at once and later tests
  // would run with the changed PATH.
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(s) << s.error();

  // The launch is not waited for; wait here for the stand-in to finish.
  for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(record);
  std::string count, received;
  std::getline(in, count);
  // Reading up to a NUL byte, which the record does not contain, takes all the rest of the file,
  // so a stray newline or extra text would show in the comparison.
  std::getline(in, received, '\0');
  EXPECT_EQ(count, "1");
  EXPECT_EQ(received, url);
  EXPECT_FALSE(fs::exists(pwned));
}

TEST(OpenUrl, aMissingLauncherIsAFailureToOpenTheBrowser) {
  TempDir dir;
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  // PATH is replaced here, not extended, so that an xdg-open installed on the machine cannot be
  // found.
  setenv("PATH", dir.path().c_str(), 1);
  const Status s = open_external_url("https://example.com/");
  setenv("PATH", saved.c_str(), 1);
  ASSERT_FALSE(s);
  // Only the prefix is fixed; the reason after it is not pinned here.
  EXPECT_TRUE(s.error().message.starts_with("Failed to open browser: ")) << s.error().message;
}

CupsDestination dest(std::string name, bool is_default, std::vector<std::pair<std::string, std::string>> options,
                     std::optional<std::string> instance = std::nullopt) {
  return CupsDestination{std::move(name), std::move(instance), is_default, std::move(options)};
}

// The state arrives as text: "3" reads as Idle, "4" as Printing and "5" as Stopped, while an
// unknown "6" or no state at all gives null instead of a guess. An instance joins the name after a
// slash, so Office with draft becomes "Office/draft".
TEST(CupsPrinters, destinationsMapToPrinterInfoByTheirStateAndDefaultMedia) {
  struct Case {
    CupsDestination d;
    std::string json;
  };
  const std::vector<Case> cases = {
      {dest("Office", true, {{"printer-state", "3"}, {"media", "iso_a4_210x297mm"}}),
       R"({"name":"Office","isDefault":true,"status":"Idle","paperSize":"A4, 210 × 297 mm"})"},
      {dest("Busy", false, {{"printer-state", "4"}}),
       R"({"name":"Busy","isDefault":false,"status":"Printing","paperSize":null})"},
      {dest("Jammed", false, {{"printer-state", "5"}, {"media", ""}}),
       R"({"name":"Jammed","isDefault":false,"status":"Stopped","paperSize":null})"},
      {dest("Odd", false, {{"printer-state", "6"}, {"media", "na_letter_8.5x11in"}}),
       R"({"name":"Odd","isDefault":false,"status":null,"paperSize":"Letter, 8.5 × 11 in"})"},
      {dest("Bare", false, {}), R"({"name":"Bare","isDefault":false,"status":null,"paperSize":null})"},
      {dest("Office", false, {{"printer-state", "3"}}, "draft"),
       R"({"name":"Office/draft","isDefault":false,"status":"Idle","paperSize":null})"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_json(map_cups_destination(c.d)).dump(), c.json);
}

TEST(CupsPrinters, theListIsLinuxWithItsNoteAndAnUnreachableServerIsAnError) {
  // A failure reported beside queues is dropped: whatever was found is listed.
  const auto list = printer_list_from_cups({dest("A", true, {}), dest("B", false, {})},
                                           CupsLookupFailure{false, "ignored when queues exist"});
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->dump(),
            R"({"platform":"Linux","printers":[{"name":"A","isDefault":true,"status":null,"paperSize":null},)"
            R"({"name":"B","isDefault":false,"status":null,"paperSize":null}],"notes":["Printing uses the system print )"
            R"(dialog. This panel lists printers visible to CUPS and each printer's configured paper size."]})");
  // No queues and no failure means that CUPS answered and has none, which is a valid empty list.
  EXPECT_EQ(printer_list_from_cups({}, std::nullopt).value().at("printers").size(), 0u);
  // With true, the failure's own text gives way to advice the user can act on. With false, as in
  // the next case, the text is passed on after the prefix.
  const auto down = printer_list_from_cups({}, CupsLookupFailure{true, "Bad file descriptor"});
  ASSERT_FALSE(down);
  EXPECT_EQ(down.error().message,
            "Failed to list printers: the printing service (CUPS) is not running on this computer. Start it, then "
            "press Refresh.");
  const auto refused = printer_list_from_cups({}, CupsLookupFailure{false, "Forbidden"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Failed to list printers: Forbidden");
}

// A self-describing name has three parts split by underscores: iso_a4_210x297mm gives the name A4
// and the size 210 × 297 mm. Hyphens in the name become spaces, as in "A4 extra". The first part
// is mostly dropped, but jis stays in "JIS B5" and custom replaces the name, so cheque is not
// shown. The last cases lack a unit, have letters for numbers or have no such parts, and come back
// unchanged.
TEST(PaperNames, selfDescribingMediaNamesReadAsPeopleNameThem) {
  struct Case {
    const char* media;
    const char* shown;
  };
  for (const Case& c : {
           Case{"iso_a4_210x297mm", "A4, 210 × 297 mm"},
           Case{"iso_a5_148x210mm", "A5, 148 × 210 mm"},
           Case{"iso_c5_162x229mm", "C5, 162 × 229 mm"},
           Case{"iso_dl_110x220mm", "Envelope DL, 110 × 220 mm"},
           Case{"jis_b5_182x257mm", "JIS B5, 182 × 257 mm"},
           Case{"na_letter_8.5x11in", "Letter, 8.5 × 11 in"},
           Case{"na_legal_8.5x14in", "Legal, 8.5 × 14 in"},
           Case{"na_number-10_4.125x9.5in", "Envelope #10, 4.125 × 9.5 in"},
           Case{"iso_a4-extra_235.5x322.3mm", "A4 extra, 235.5 × 322.3 mm"},
           Case{"om_small-photo_100x150mm", "Small photo, 100 × 150 mm"},
           Case{"custom_cheque_203.2x88.9mm", "Custom, 203.2 × 88.9 mm"},
           // Not self-describing: shown as CUPS gave it.
           Case{"A4", "A4"},
           Case{"iso_a4_210x297", "iso_a4_210x297"},
           Case{"iso_a4_axbmm", "iso_a4_axbmm"},
           Case{"Letter Plain", "Letter Plain"},
       }) {
    EXPECT_EQ(paper_display_name(c.media), c.shown) << c.media;
  }
}

// A loopback port nobody listens on: CUPS cannot be asked, which is an
// error and not an empty list.
TEST(CupsPrinters, aServerThatDoesNotAnswerFailsTheListing) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  // Closing frees the port with no listener behind it, so a connection to it is refused at once
  // instead of timing out.
  close(fd);
  // This has to be set before list_printers asks CUPS, which takes its server from this variable
  // when the program has named none.
  setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(addr.sin_port))).c_str(), 1);
  const auto list = list_printers();
  // Cleared before the asserts, so a failure here cannot point later tests at the dead port.
  unsetenv("CUPS_SERVER");
  ASSERT_FALSE(list) << list->dump();
  // A refused connection must give the message about the service not running, not the system's own
  // error text.
  EXPECT_EQ(list.error().message, PRINT_SERVICE_NOT_RUNNING);
}

}  // namespace
}  // namespace vellumo::platform
