// The Windows forms of the native commands, fed with captured tool output.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/windows_identity.hpp"
#include "platform/windows_open_url.hpp"
#include "platform/windows_printers.hpp"

namespace vellumo::platform::windows {
namespace {

// Feeds hand-written child results to the code that interprets reg, hostname and powershell runs,
// and compares the value or error text that comes back. No process is started: the parsers take a
// ChildResult directly, and device_name takes a ChildRunner, for which the tests pass a lambda. A
// finished run is built with exited(), while fail() stands for a command that could not start, so
// both branches of each parser are reached. The argument lists meant for the real commands are
// checked apart from the parsing.
ChildResult exited(std::uint32_t code, std::string out, std::string err = "") {
  return ChildExit{code, std::move(out), std::move(err)};
}

// Joined into both the inputs and the expected ids. As a std::string it lets the neighbouring
// literals be concatenated with +.
const std::string GUID = "2f6a1c1e-8f0b-4d7e-9a57-3f1c2b4d5e6f";

TEST(RegQueryOutput, theMachineGuidLineGivesWinPlusItsLastWord) {
  struct Case {
    const char* why;
    std::string output;
    // Empty when no line yields an id; otherwise the whole id with its "win-" prefix.
    std::optional<std::string> id;
  };
  // A line counts when it contains the name anywhere and its last word has at least 8 bytes:
  // "abcdefg" (7) is passed over and the search goes on to "abcdefgh" (8) on the next line. If the
  // ideographic space did not separate words, that row would yield the name and the GUID as one
  // word.
  const std::vector<Case> cases = {
      {"usual output, CRLF",
       "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n    MachineGuid    REG_SZ    " + GUID + "\r\n\r\n",
       "win-" + GUID},
      {"usual output, LF",
       "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\n    MachineGuid    REG_SZ    " + GUID + "\n\n",
       "win-" + GUID},
      {"last line without a line feed", "MachineGuid\tREG_SZ\t" + GUID, "win-" + GUID},
      {"a 7-byte word is skipped for a later line", "MachineGuid REG_SZ abcdefg\r\nMachineGuid REG_SZ abcdefgh\r\n",
       "win-abcdefgh"},
      {"the name inside a longer word counts", "xxMachineGuidyy REG_SZ 12345678\n", "win-12345678"},
      {"the name is case-sensitive", "machineguid REG_SZ " + GUID + "\n", std::nullopt},
      {"trailing blanks are not a word", "MachineGuid REG_SZ " + GUID + "   \t\r\n", "win-" + GUID},
      {"ideographic space separates words", "MachineGuid\xE3\x80\x80" + GUID, "win-" + GUID},
      {"no line names the value", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n", std::nullopt},
      {"empty output", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_reg_query_output(c.output), c.id) << c.why;
}

TEST(RegQueryOutput, theCommandTurnsEveryOutcomeIntoItsText) {
  struct Case {
    const char* why;
    ChildResult reg;
    // The id when ok is true, otherwise the complete error message.
    std::string expected;
    bool ok;
  };
  // Error text from reg loses its trailing CRLF before it is appended. With empty stderr the
  // prefix stays as it is, ending in a colon and a space, unlike the powershell message, which
  // drops its colon.
  const std::vector<Case> cases = {
      {"found", exited(0, "    MachineGuid    REG_SZ    " + GUID + "\r\n"), "win-" + GUID, true},
      {"reg cannot start", fail("program not found"), "Failed to read Windows machine id: program not found", false},
      {"value missing",
       exited(1, "", "ERROR: The system was unable to find the specified registry key or value.\r\n"),
       "Failed to read Windows machine id: ERROR: The system was unable to find the specified registry key or value.",
       false},
      {"failure with empty stderr", exited(1, "", ""), "Failed to read Windows machine id: ", false},
      {"success without a GUID", exited(0, "\r\n"), "Windows machine id was not found in registry output.", false},
  };
  for (const Case& c : cases) {
    const auto id = machine_id_from_reg(c.reg);
    // Must stop the test on a mismatch: the next line reads either the value or the error
    // according to c.ok, and reading the one that is not there is undefined.
    ASSERT_EQ(id.has_value(), c.ok) << c.why;
    EXPECT_EQ(c.ok ? *id : id.error().message, c.expected) << c.why;
  }
  EXPECT_EQ(reg_query_machine_guid_argv(),
            (std::vector<std::string>{"reg", "query", "HKLM\\SOFTWARE\\Microsoft\\Cryptography", "/v", "MachineGuid"}));
}

TEST(DeviceNameChoice, aSetComputerNameAnswersTrimmedAndHostnameIsNotRun) {
  int runs = 0;
  // Answers with a different name, so a fallback to hostname would show both in the count and in
  // the result.
  const ChildRunner spy = [&](const std::vector<std::string>&) -> ChildResult {
    ++runs;
    return exited(0, "OTHER\r\n");
  };
  // The last name has a no-break space in front and an ideographic space behind, so trimming ASCII
  // blanks alone would not pass.
  for (const std::string name : {"  OFFICE-PC  ", "OFFICE-PC", "\xC2\xA0OFFICE-PC\xE3\x80\x80"}) {
    const auto answer = device_name(name, spy);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, "OFFICE-PC");
  }
  EXPECT_EQ(runs, 0);
}

TEST(DeviceNameChoice, aMissingBlankOrInvalidComputerNameFallsBackToHostname) {
  std::vector<std::vector<std::string>> calls;
  const ChildRunner spy = [&](const std::vector<std::string>& argv) -> ChildResult {
    calls.push_back(argv);
    return exited(0, "OFFICE-PC\r\n");
  };
  // Unset, blank, and bytes that are not valid UTF-8: each counts as having no computer name, and
  // the name then comes from the runner's output without its CRLF.
  for (const std::optional<std::string>& env :
       {std::optional<std::string>{}, std::optional<std::string>{"   "}, std::optional<std::string>{"\xFF\xFE"}}) {
    const auto answer = device_name(env, spy);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, "OFFICE-PC");
  }
  // One hostname run for each of the three environments; checked before calls[0] is read.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], std::vector<std::string>{"hostname"});
}

TEST(DeviceNameChoice, hostnameFailuresHaveTheirTexts) {
  struct Case {
    ChildResult host;
    std::string error;
  };
  // A non-zero exit reports the trimmed stderr. Exit code 0 with nothing but white space is an
  // error too, not an empty name.
  const std::vector<Case> cases = {
      {fail("access denied"), "Failed to read Windows device name: access denied"},
      {exited(1, "", "  boom \r\n"), "Failed to read Windows device name: boom"},
      {exited(0, " \r\n\t"), "Windows device name was empty."},
  };
  for (const Case& c : cases) {
    // With no computer name given, device_name has to use the runner, which hands back this case's
    // result.
    const auto answer = device_name(std::nullopt, [&](const std::vector<std::string>&) { return c.host; });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, c.error);
  }
}

TEST(PowerShellPrinters, theScriptIsThe421CharacterTextPassedAsOneArgument) {
  // The count includes the line feeds at both ends, so an edit that changes the script's length
  // must change this number too.
  EXPECT_EQ(POWERSHELL_PRINTER_SCRIPT.size(), 421u);
  EXPECT_TRUE(POWERSHELL_PRINTER_SCRIPT.starts_with("\n$ErrorActionPreference = 'Stop'\n"));
  EXPECT_TRUE(POWERSHELL_PRINTER_SCRIPT.ends_with("\n\n$printers | ConvertTo-Json -Compress\n"));
  const auto argv = powershell_argv();
  // Guards the indexing below, which goes up to argv[4].
  ASSERT_EQ(argv.size(), 5u);
  EXPECT_EQ(argv[0], "powershell");
  EXPECT_EQ(argv[3], "-Command");
  EXPECT_EQ(argv[4], POWERSHELL_PRINTER_SCRIPT);
}

TEST(PowerShellPrinters, exitStatusesAreDecimalOrHexWhenTheTopBitIsSet) {
  EXPECT_EQ(exit_status_text(1), "exit code: 1");
  // The largest code with the top bit clear, 2147483647, is still decimal; one more, 0x80000000,
  // switches to lower-case hex.
  EXPECT_EQ(exit_status_text(0x7FFFFFFFu), "exit code: 2147483647");
  EXPECT_EQ(exit_status_text(0x80000000u), "exit code: 0x80000000");
  EXPECT_EQ(exit_status_text(0xC0000005u), "exit code: 0xc0000005");
}

TEST(PowerShellPrinters, failuresOfTheRunHaveTheirTexts) {
  struct Case {
    const char* why;
    ChildResult run;
    std::string error;
  };
  // Trimmed stderr is preferred and stdout is used only when stderr is blank; when both are empty
  // the message ends after the code. The invalid byte is at index 11 because [{"name":"A takes up
  // indexes 0 to 10.
  const std::vector<Case> cases = {
      {"cannot start", fail("program not found"), "Failed to run powershell: program not found"},
      {"exit 1 with stderr", exited(1, "ignored", " boom\r\n"), "powershell exited with status exit code: 1: boom"},
      {"stdout when stderr is blank", exited(2, " partial \n", " \r\n"), "powershell exited with status exit code: 2: partial"},
      {"empty streams: no colon", exited(1, "", ""), "powershell exited with status exit code: 1"},
      {"crash code in hex", exited(0xC0000005u, "", ""), "powershell exited with status exit code: 0xc0000005"},
      {"invalid UTF-8", exited(0, "[{\"name\":\"A\xFF\"}]"),
       "Failed to decode powershell output: invalid utf-8 sequence of 1 bytes from index 11"},
  };
  for (const Case& c : cases) {
    const auto list = printer_list_from_powershell(c.run);
    ASSERT_FALSE(list) << c.why;
    EXPECT_EQ(list.error().message, c.error) << c.why;
  }
  const auto bad_json = printer_list_from_powershell(exited(0, "{\"name\":"));
  ASSERT_FALSE(bad_json);
  // Only the prefix is compared, since the rest of the message is the JSON library's own wording.
  EXPECT_TRUE(bad_json.error().message.starts_with("[json.exception.parse_error")) << bad_json.error().message;
}

TEST(PowerShellPrinters, outputsWithoutPrintersGiveAnEmptyListWithTheNote) {
  // Blank output is not treated as a parse error, and valid JSON that is neither an object nor an
  // array counts as no printers.
  for (const std::string out : {"", "  \r\n", "null", "true", "3", "\"x\"", "[]"}) {
    const auto list = printer_list_from_powershell(exited(0, out));
    ASSERT_TRUE(list) << list.error();
    // Comparing the dumped text also fixes the order of the keys, which comparing parsed values
    // would not.
    EXPECT_EQ(list->dump(),
              "{\"platform\":\"Windows\",\"printers\":[],\"notes\":[\"Printing uses the system print dialog. This panel "
              "lists printers visible to Windows and each printer's configured paper size.\"]}")
        << "output " << out;
  }
}

TEST(PowerShellPrinters, aLoneObjectIsOnePrinterWithKeysInTheirOrder) {
  // ConvertTo-Json writes a single piped item as a bare object, not as an array of one. The keys
  // are given in reverse here to show that the output order does not follow the input.
  const auto list = printer_list_from_powershell(
      exited(0, "{\"paperSize\":\"A4\",\"status\":\"Normal\",\"isDefault\":true,\"name\":\"Office\"}\r\n"));
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->at("printers").dump(),
            "[{\"name\":\"Office\",\"isDefault\":true,\"status\":\"Normal\",\"paperSize\":\"A4\"}]");
}

TEST(PowerShellPrinters, entriesAreReadByTheirRulesAndUnreadableOnesSkipped) {
  // Three of the six entries survive. A missing or non-string name, or an entry that is not an
  // object, drops the entry, but an empty name is kept. In a kept entry the string "True" is not a
  // boolean and gives false, an empty or non-string status becomes null, unknown keys are ignored,
  // and blanks around text stay.
  const std::string out =
      "[{\"name\":\"A\",\"isDefault\":\"True\",\"status\":\"\",\"paperSize\":null},"
      "{\"isDefault\":true},"
      "{\"name\":42},"
      "\"B\","
      "{\"name\":\"\",\"status\":\"Offline\",\"extra\":1},"
      "{\"name\":\" C \",\"isDefault\":true,\"status\":3,\"paperSize\":\" Letter \"}]";
  const auto list = printer_list_from_powershell(exited(0, out));
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->at("printers").dump(),
            "[{\"name\":\"A\",\"isDefault\":false,\"status\":null,\"paperSize\":null},"
            "{\"name\":\"\",\"isDefault\":false,\"status\":\"Offline\",\"paperSize\":null},"
            "{\"name\":\" C \",\"isDefault\":true,\"status\":null,\"paperSize\":\" Letter \"}]");
}

TEST(CmdStartArguments, theUrlReachesStartAsOneQuotedArgument) {
  struct Case {
    std::string url;
    std::string argument;
  };
  const std::vector<Case> cases = {
      {"https://example.com/", "\"https://example.com/\""},
      {"https://x/?a=1&b=2|c>d<e^f;g", "\"https://x/?a=1&b=2|c>d<e^f;g\""},
      {"https://x/\"&calc", "\"https://x/%22&calc\""},
      {"http://", "\"http://\""},
  };
  for (const Case& c : cases) {
    // The empty pair of quotes is the window title: start takes its first quoted argument as the
    // title, so without it the quoted URL would be used up as one.
    EXPECT_EQ(cmd_start_arguments(c.url), (std::vector<std::string>{"/C", "start", "\"\"", c.argument})) << c.url;
  }
}

}  // namespace
}  // namespace vellumo::platform::windows
