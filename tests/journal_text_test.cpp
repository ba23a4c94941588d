// The journal's text form: what it keeps, and what it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/core/Journal.h"

namespace crossnumber {
namespace {

// Writes journal records as text and reads them back, through journalText and readJournalText. The
// helpers build single reads, and everyKindOfRead gathers them into one record that serves the
// round trip and the first set of refusals. Those texts fail on their tag, version, length or
// checksum; the second set is sealed again by withChecksum, so that the checksum passes and the
// parser itself has to refuse. A refusal shows as an empty record together with an error text.
JournalInput key(KeyText text, bool changed = true) { return JournalInput{PlayerInput{std::move(text), std::nullopt}, 0, changed}; }
JournalInput extended(int scan) { return key(KeyText{'\0', static_cast<char>(scan)}); }
JournalInput press(int x, int y, bool changed = true) { return JournalInput{PlayerInput{{}, PicturePoint{x, y}}, 0, changed}; }
// A run of empty reads has neither key nor press, only its count. It is marked as changed because
// the text form refuses an empty read marked otherwise, so such a record could not come back.
JournalInput empties(std::uint32_t count) { return JournalInput{{}, count, true}; }

// Every kind of read: digits, letters of both cases, the blank, arrows, keys without a
// character of their own, presses beside the picture, runs of empty reads, inputs that left
// the screen as it was; clock readings with repeats, lock bytes; two redo steps.
JournalRecord everyKindOfRead() {
    JournalRecord record;
    record.start = JournalStart{{}, 15};
    // The length 3 is passed with the last of the raw keys because its first character is a NUL,
    // at which a plain literal would end.
    record.reads.inputs = {empties(1), key(" "), empties(2), key("5"), key("p"), key("Q", false), extended(75),
                           extended(77), extended(72), extended(80), extended(104), extended(59), key("\r", false),
                           key("\x1b"), key("/"), key("?"), key(std::string("\xb0")), key("_"), key("~"), key(std::string("\0\x10\x20", 3)),
                           press(-5, 700), press(320, 200, false), empties(123456), key("z")};
    // Hundredths of a second since midnight: 4320000 is 12 * 360000, noon, and 8639999 is the last
    // one of the day. The list repeats, creeps on by 5 and falls back to 0, so the text form
    // cannot count on times that rise.
    record.reads.clock = {4320000, 4320000, 4320000, 4320005, 0, 8639999};
    record.reads.flags = {0x20, 0x00, 0x00, 0x60};
    record.redo = {RedoStep{7, 2, 1, JournalReads{{key("7"), empties(3)}, {5, 5}, {0x20}}},
                   RedoStep{0, 0, 0, JournalReads{{key(" "), extended(80)}, {}, {}}}};
    return record;
}

TEST(JournalText, KeepsEveryKindOfReadInPrintableCharacters) {
    const std::vector<JournalRecord> records = {
        JournalRecord{}, everyKindOfRead(),
        JournalRecord{JournalStart{"0043TR0K", 0}, JournalReads{{key("1")}, {}, {}}, {}},
    };
    for (const JournalRecord& record : records) {
        const std::string text = journalText(record);
        EXPECT_EQ(text.rfind(journalVersionTag, 0), 0U) << text;
        // Characters that storage and an address's fragment take as they are.
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-._~!$&()*+,;=:@/?"),
                  std::string::npos) << text;
        const JournalReading reading = readJournalText(text);
        ASSERT_TRUE(reading.record) << reading.error << "\n" << text;
        EXPECT_EQ(*reading.record, record) << text;
        EXPECT_EQ(journalText(*reading.record), text);
    }
}

TEST(JournalText, RefusesWhatIsNoJournalOfThisVersion) {
    const std::string good = journalText(everyKindOfRead());
    std::string flipped = good;
    flipped[good.size() / 2] = flipped[good.size() / 2] == '5' ? '6' : '5';
    std::string otherVersion = good;
    // The checksum is left as it was and no longer fits, yet the version is the reason expected:
    // the version has to be looked at before the checksum.
    otherVersion.replace(0, 4, "CNJ2");
    struct Case {
        std::string text;
        std::string reason;
    };
    // The last text is longer than the limit by the length of the tag and has no matching checksum
    // either, so the length has to be judged before the checksum too.
    const std::vector<Case> cases = {
        {"", "it is not a journal of this program"},
        {"hello", "it is not a journal of this program"},
        {otherVersion, "it is of version 2, and this program reads version 1"},
        {good.substr(0, good.size() - 1), "it is damaged (its checksum does not match)"},
        {good.substr(0, good.size() / 2), "it is damaged (its checksum does not match)"},
        {flipped, "it is damaged (its checksum does not match)"},
        {good + "\n", "it is damaged (its checksum does not match)"},
        {std::string(journalVersionTag) + std::string(maxJournalTextLength, '.'), "more than the 1000000 a journal may have"},
    };
    for (const Case& c : cases) {
        const JournalReading reading = readJournalText(c.text);
        EXPECT_FALSE(reading.record) << c.text.substr(0, 60);
        EXPECT_NE(reading.error.find(c.reason), std::string::npos) << reading.error;
        EXPECT_EQ(reading.error.rfind("journal refused: ", 0), 0U) << reading.error;
        EXPECT_EQ(reading.error.find('\n'), std::string::npos);
    }
}

// The standard CRC-32 (the one of zip and PNG), to make damaged texts whose checksum still matches.
std::string withChecksum(const std::string& body) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : body) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1U) != 0 ? (crc >> 1U) ^ 0xEDB88320U : crc >> 1U;
    }
    crc = ~crc;
    // Eight hex digits and the closing NUL; %08X keeps leading zeros, so the checksum has the same
    // width for every body.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", crc);
    return body + "~" + hex;
}

TEST(JournalText, RefusesReadsThatDoNotParseEvenWithAGoodChecksum) {
    // A well-formed body has to be accepted first. It shows that withChecksum agrees with the
    // reader; otherwise the bodies below would be refused for their checksum and tell nothing
    // about the parser.
    EXPECT_TRUE(readJournalText(withChecksum("CNJ1~p0043TR0K~1(5=~4320000*66~00")).record);
    struct Case {
        std::string body;
        std::string reason;
    };
    // Tildes part the fields: first puzzle, key reads, clock, flags. The last three bodies spoil
    // the first field, which has a reason of its own.
    const std::vector<Case> cases = {
        {"CNJ1~~1#5~~", "its reads do not parse"},
        {"CNJ1~~.=~~", "its reads do not parse"},            // an empty read marked as unchanged
        {"CNJ1~~5==~~", "its reads do not parse"},
        {"CNJ1~~*0;~~", "its reads do not parse"},
        {"CNJ1~~*3000000;~~", "its reads do not parse"},     // more key reads than a journal holds
        {"CNJ1~~@1,2~~", "its reads do not parse"},
        {"CNJ1~~&G1~~", "its reads do not parse"},
        {"CNJ1~~~12*~", "its reads do not parse"},
        {"CNJ1~~~~0", "its reads do not parse"},
        {"CNJ1~~~~00,", "its reads do not parse"},
        {"CNJ1~~~", "its reads do not parse"},
        {"CNJ1~~~~~r1,2~~~", "its reads do not parse"},
        {"CNJ1~x12~~~", "its first puzzle is no puzzle id"},
        {"CNJ1~p00-3~~~", "its first puzzle is no puzzle id"},
        {"CNJ1~d0~~~", "its first puzzle is no puzzle id"},
    };
    for (const Case& c : cases) {
        const JournalReading reading = readJournalText(withChecksum(c.body));
        EXPECT_FALSE(reading.record) << c.body;
        EXPECT_NE(reading.error.find(c.reason), std::string::npos) << c.body << ": " << reading.error;
    }
}

}  // namespace
}  // namespace crossnumber
