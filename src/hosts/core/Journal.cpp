/*
 * Turns the values a game reads from its host into a text and back, and replays them in order to
 * bring a fresh game to the same point. While recorded reads remain, the replay functions hand
 * them out; after that, live reads are appended by the matching Read functions. A flag set by the
 * first and cleared by the second tells the two apart, so each replayed value must be reported
 * before the next is asked for. Undo and redo only return a changed record, which takes effect
 * when it is assigned and replayed.
 */
#include "hosts/core/Journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>


namespace crossnumber {

namespace {

// The arrow keys, the commonest extended keys, get one character each.
struct ArrowToken {
    char token;
    std::uint8_t scanCode;
};
// Writing and reading share this table. A token must be no literal key and no other mark of the
// inputs field, or a text would read back as something else.
constexpr std::array<ArrowToken, 4> arrowTokens = {{{'(', 75}, {')', 77}, {'!', 72}, {'$', 80}}};

// Keys written as themselves. Other characters are escaped, which keeps the format's marks
// unambiguous: a typed '(' becomes &28 and cannot be taken for an arrow.
bool isLiteralKey(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' || c == '?';
}

constexpr char hexDigits[] = "0123456789ABCDEF";

void appendHex(std::string& text, std::uint8_t byte) {
    text += hexDigits[byte >> 4U];
    text += hexDigits[byte & 15U];
}

// The common reflected CRC-32, worked out bit by bit without a table.
std::uint32_t crc32(std::string_view text) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : text) {
        crc ^= static_cast<unsigned char>(c);
        // 0 minus the low bit is a mask of all ones or all zeros, so the polynomial is folded in
        // only when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

std::string hexOfCrc(std::uint32_t crc) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) appendHex(text, static_cast<std::uint8_t>(crc >> static_cast<unsigned>(shift)));
    return text;
}

// Length and first byte choose the form: Enter, 13, becomes &0D; a zero byte with scan code 59
// becomes :3B; a longer key is spelt out between + and a semicolon, so ABC gives +414243;.
void appendKey(std::string& text, const KeyText& key) {
    if (key.size() == 1) {
        const char c = key[0];
        if (isLiteralKey(c)) {
            text += c;
        } else if (c == ' ') {
            text += '_';
        } else {
            text += '&';
            appendHex(text, static_cast<std::uint8_t>(c));
        }
        return;
    }
    if (key.size() == 2 && key[0] == '\0') {
        const auto scan = static_cast<std::uint8_t>(key[1]);
        for (const ArrowToken& arrow : arrowTokens) {
            if (arrow.scanCode == scan) {
                text += arrow.token;
                return;
            }
        }
        text += ':';
        appendHex(text, scan);
        return;
    }
    text += '+';
    for (const char c : key) appendHex(text, static_cast<std::uint8_t>(c));
    text += ';';
}

void appendInputs(std::string& text, const std::vector<JournalInput>& inputs) {
    for (const JournalInput& entry : inputs) {
        if (entry.input.empty()) {
            // One or two empty reads are written as dots; from 3 on, the counted form *3; is no
            // longer than the dots would be.
            if (entry.emptyReads <= 2) {
                text.append(entry.emptyReads, '.');
            } else {
                text += '*' + std::to_string(entry.emptyReads) + ';';
            }
            continue;
        }
        if (entry.input.press) {
            text += '@' + std::to_string(entry.input.press->x) + ',' + std::to_string(entry.input.press->y) + ';';
        } else {
            appendKey(text, entry.input.key);
        }
        if (!entry.changedScreen) text += '=';
    }
}

// Values with their repeats: "v" or "v*n", separated by commas.
template <typename Value, typename Append>
void appendRuns(std::string& text, const std::vector<Value>& values, Append append) {
    // i is the start of a run and j the first place past it: 5, 5, 7 gives 5*2,7.
    for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i + 1;
        while (j < values.size() && values[j] == values[i]) ++j;
        if (i > 0) text += ',';
        append(text, values[i]);
        if (j - i > 1) text += '*' + std::to_string(j - i);
        i = j;
    }
}

void appendReads(std::string& text, const JournalReads& reads) {
    appendInputs(text, reads.inputs);
    text += '~';
    appendRuns(text, reads.clock, [](std::string& out, std::int64_t value) { out += std::to_string(value); });
    text += '~';
    appendRuns(text, reads.flags, [](std::string& out, std::uint8_t value) { appendHex(out, value); });
}

void appendEmptyReads(std::vector<JournalInput>& inputs, std::uint32_t count) {
    if (!inputs.empty() && inputs.back().input.empty()) {
        inputs.back().emptyReads += count;
    } else {
        inputs.push_back(JournalInput{{}, count, true});
    }
}

// ------------------------------------------------------------------ reading the text

class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    [[nodiscard]] bool atEnd() const { return place_ >= text_.size(); }
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : text_[place_]; }
    char take() { return atEnd() ? '\0' : text_[place_++]; }
    bool takeIf(char c) {
        if (peek() != c) return false;
        ++place_;
        return true;
    }
    // Takes a minus sign, but no plus sign or leading space. On failure, overflow and out-of-range
    // values included, the reading place does not move.
    std::optional<std::int64_t> number(std::int64_t low, std::int64_t high) {
        std::int64_t value = 0;
        const char* first = text_.data() + place_;
        const char* last = text_.data() + text_.size();
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc{} || end == first || value < low || value > high) return std::nullopt;
        place_ += static_cast<std::size_t>(end - first);
        return value;
    }
    // Only capital digits are accepted. A failure may already have taken characters, so the caller
    // has to give up the whole field.
    std::optional<std::uint8_t> hexByte() {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            const char c = take();
            const char* digit = std::find(std::begin(hexDigits), std::end(hexDigits) - 1, c);
            if (c == '\0' || digit == std::end(hexDigits) - 1) return std::nullopt;
            value = value * 16 + static_cast<int>(digit - hexDigits);
        }
        return static_cast<std::uint8_t>(value);
    }

private:
    std::string_view text_;
    std::size_t place_ = 0;
};

// The inverse of appendInputs. keyReads is a running total that the caller passes through the main
// reads and the redo tails, so the limit holds for all of them together.
std::optional<std::vector<JournalInput>> readInputs(std::string_view field, std::uint64_t& keyReads) {
    std::vector<JournalInput> inputs;
    FieldReader reader(field);
    const auto add = [&](PlayerInput input) {
        inputs.push_back(JournalInput{std::move(input), 0, true});
        ++keyReads;
    };
    while (!reader.atEnd()) {
        const char c = reader.take();
        if (isLiteralKey(c)) {
            add(PlayerInput{KeyText(1, c), std::nullopt});
        } else if (c == '_') {
            add(PlayerInput{" ", std::nullopt});
        } else if (const auto* arrow = std::find_if(arrowTokens.begin(), arrowTokens.end(),
                                                    [c](const ArrowToken& a) { return a.token == c; });
                   arrow != arrowTokens.end()) {
            add(PlayerInput{KeyText{'\0', static_cast<char>(arrow->scanCode)}, std::nullopt});
        } else if (c == '&' || c == ':') {
            const auto byte = reader.hexByte();
            if (!byte) return std::nullopt;
            const KeyText key = c == '&' ? KeyText(1, static_cast<char>(*byte)) : KeyText{'\0', static_cast<char>(*byte)};
            add(PlayerInput{key, std::nullopt});
        } else if (c == '+') {
            KeyText key;
            while (!reader.takeIf(';')) {
                const auto byte = reader.hexByte();
                // Eight bytes are the most a key may have. A missing semicolon ends here too,
                // since hexByte fails at the end of the field.
                if (!byte || key.size() >= 8) return std::nullopt;
                key += static_cast<char>(*byte);
            }
            if (key.empty()) return std::nullopt;
            add(PlayerInput{key, std::nullopt});
        } else if (c == '@') {
            const auto x = reader.number(-100000, 100000);
            if (!x || !reader.takeIf(',')) return std::nullopt;
            const auto y = reader.number(-100000, 100000);
            if (!y || !reader.takeIf(';')) return std::nullopt;
            add(PlayerInput{{}, PicturePoint{static_cast<int>(*x), static_cast<int>(*y)}});
        } else if (c == '.' || c == '*') {
            std::uint32_t count = 1;
            if (c == '*') {
                const auto n = reader.number(1, static_cast<std::int64_t>(maxJournalKeyReads));
                if (!n || !reader.takeIf(';')) return std::nullopt;
                count = static_cast<std::uint32_t>(*n);
            }
            appendEmptyReads(inputs, count);
            keyReads += count;
        } else if (c == '=') {
            // The mark needs an input before it: at the start, after an empty read or twice in a
            // row it is refused.
            if (inputs.empty() || inputs.back().input.empty() || !inputs.back().changedScreen) return std::nullopt;
            inputs.back().changedScreen = false;
        } else {
            return std::nullopt;
        }
        if (keyReads > maxJournalKeyReads) return std::nullopt;
    }
    return inputs;
}

// The inverse of appendRuns: 5*2,7 gives 5, 5, 7. An empty field is an empty list, but a comma
// with no value after it is refused.
template <typename Value, typename ReadValue>
std::optional<std::vector<Value>> readRuns(std::string_view field, ReadValue readValue) {
    std::vector<Value> values;
    if (field.empty()) return values;
    FieldReader reader(field);
    do {
        const std::optional<Value> value = readValue(reader);
        if (!value) return std::nullopt;
        std::int64_t count = 1;
        if (reader.takeIf('*')) {
            const auto n = reader.number(2, static_cast<std::int64_t>(maxJournalKeyReads));
            if (!n) return std::nullopt;
            count = *n;
        }
        // Tested before the insert, so a short text with a large count cannot grow the list past
        // the limit.
        if (values.size() + static_cast<std::size_t>(count) > maxJournalKeyReads) return std::nullopt;
        values.insert(values.end(), static_cast<std::size_t>(count), *value);
    } while (reader.takeIf(','));
    if (!reader.atEnd()) return std::nullopt;
    return values;
}

std::optional<JournalReads> readReads(std::string_view inputs, std::string_view clock, std::string_view flags,
                                      std::uint64_t& keyReads) {
    JournalReads reads;
    auto readInputsResult = readInputs(inputs, keyReads);
    // The range is wider than a day but fits an int, to which timeOfHundredths casts the value.
    auto clockResult = readRuns<std::int64_t>(clock, [](FieldReader& r) { return r.number(-1'000'000'000, 1'000'000'000); });
    auto flagsResult = readRuns<std::uint8_t>(flags, [](FieldReader& r) { return r.hexByte(); });
    if (!readInputsResult || !clockResult || !flagsResult) return std::nullopt;
    reads.inputs = std::move(*readInputsResult);
    reads.clock = std::move(*clockResult);
    reads.flags = std::move(*flagsResult);
    return reads;
}

// The id itself is read by the run that deals it.
std::optional<JournalStart> readStart(std::string_view field) {
    if (field.empty()) return JournalStart{};
    if (field[0] == 'p') {
        const std::string_view id = field.substr(1);
        const bool plain = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (!plain) return std::nullopt;
        return JournalStart{std::string(id), 0};
    }
    if (field[0] == 'd') {
        FieldReader reader(field.substr(1));
        const auto number = reader.number(1, 3'000'000);
        if (!number || !reader.atEnd()) return std::nullopt;
        return JournalStart{{}, static_cast<int>(*number)};
    }
    return std::nullopt;
}

// Empty fields are kept, since a game may have made no reads of some kind: a~~b gives a, nothing,
// b. The views point into the text, which must outlive them.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find('~', begin);
        fields.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) return fields;
        begin = end + 1;
    }
}

// Cuts the key reads down to their first `keyReads`, splitting a run of empty reads if need be.
void keepKeyReads(std::vector<JournalInput>& inputs, std::uint64_t keyReads) {
    // Reads counted so far. For one key, 13 empty reads and a limit of 4, the key makes it 1 and
    // the run would make it 14, so the run is cut to 3.
    std::uint64_t kept = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::uint64_t reads = inputs[i].input.empty() ? inputs[i].emptyReads : 1;
        if (kept + reads > keyReads) {
            if (inputs[i].input.empty() && keyReads > kept) {
                inputs[i].emptyReads = static_cast<std::uint32_t>(keyReads - kept);
                ++i;
            }
            inputs.resize(i);
            return;
        }
        kept += reads;
    }
}

bool sameScreen(const DisplayMemory& a, const DisplayMemory& b) {
    // Equal revisions settle it at once. Different ones do not prove a change, as the same picture
    // may have been drawn again, so the contents decide.
    return a.revision == b.revision ||
           (a.mode == b.mode && a.pixels == b.pixels && a.graphicsText == b.graphicsText && a.cells == b.cells &&
            a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn && a.cursorVisible == b.cursorVisible);
}

// A count outside one day, 0 to 8639999, goes whole into the hundredths, so that hundredthsOfTime
// gives the same number back. Within the day, 4530017 becomes 12:35:00 and 17 hundredths.
TimeOfDay timeOfHundredths(std::int64_t hundredths) {
    if (hundredths < 0 || hundredths >= std::int64_t{100} * 60 * 60 * 24) return TimeOfDay{0, 0, 0, static_cast<int>(hundredths)};
    const int total = static_cast<int>(hundredths);
    return TimeOfDay{total / 360000, total / 6000 % 60, total / 100 % 60, total % 100};
}

std::int64_t hundredthsOfTime(const TimeOfDay& time) {
    return ((std::int64_t{time.hours} * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
}

}  // namespace

std::uint64_t JournalReads::keyReads() const {
    std::uint64_t reads = 0;
    for (const JournalInput& entry : inputs) reads += entry.input.empty() ? entry.emptyReads : 1;
    return reads;
}

// The fields, joined by ~, are tag, start, inputs, clock and flags, then four for each redo step,
// then the checksum. A daily number wins over an id when both are set.
std::string journalText(const JournalRecord& record) {
    std::string text(journalVersionTag);
    text += '~';
    if (record.start.dailyNumber > 0) {
        text += 'd' + std::to_string(record.start.dailyNumber);
    } else if (!record.start.puzzleId.empty()) {
        text += 'p' + record.start.puzzleId;
    }
    text += '~';
    appendReads(text, record.reads);
    for (const RedoStep& step : record.redo) {
        text += "~r" + std::to_string(step.keyReadsKept) + ',' + std::to_string(step.clockKept) + ',' +
                std::to_string(step.flagsKept) + '~';
        appendReads(text, step.tail);
    }
    const std::uint32_t crc = crc32(text);
    text += '~';
    text += hexOfCrc(crc);
    return text;
}

// The checks run from the cheapest to the most detailed: length, tag, checksum, fields. The
// version comes before the checksum, so a journal of another version is refused as that and not as
// damaged.
JournalReading readJournalText(std::string_view text) {
    const auto refuse = [](std::string why) { return JournalReading{std::nullopt, "journal refused: " + std::move(why)}; };
    if (text.size() > maxJournalTextLength) {
        return refuse("it has " + std::to_string(text.size()) + " characters, more than the " +
                      std::to_string(maxJournalTextLength) + " a journal may have");
    }
    const std::string_view tag = text.substr(0, text.find('~'));
    if (tag != journalVersionTag) {
        const std::string_view version = tag.substr(std::min<std::size_t>(3, tag.size()));
        const bool versioned = tag.substr(0, 3) == journalVersionTag.substr(0, 3) && !version.empty() && version.size() <= 12 &&
                               std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (versioned) {
            return refuse("it is of version " + std::string(tag.substr(3, 12)) + ", and this program reads version " +
                          std::string(journalVersionTag.substr(3)));
        }
        return refuse("it is not a journal of this program");
    }
    // Bytes above 127 fail whether char is signed or not: they are either negative or too large.
    const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127 && c != '"' && c != '\'' && c != '\\'; });
    const std::size_t checkPlace = text.rfind('~');
    // The last ~ and eight hex digits make 9 characters, so a longer or shorter ending is refused.
    if (!printable || checkPlace + 9 != text.size() || hexOfCrc(crc32(text.substr(0, checkPlace))) != text.substr(checkPlace + 1)) {
        return refuse("it is damaged (its checksum does not match)");
    }
    const std::vector<std::string_view> fields = splitFields(text.substr(0, checkPlace));
    const std::string malformed = "it is damaged (its reads do not parse)";
    // Five fixed fields and four per redo step, so 5, 9 and 13 pass. The first test keeps the
    // unsigned subtraction from wrapping.
    if (fields.size() < 5 || (fields.size() - 5) % 4 != 0) return refuse(malformed);
    JournalRecord record;
    const auto start = readStart(fields[1]);
    if (!start) return refuse("its first puzzle is no puzzle id");
    record.start = *start;
    std::uint64_t keyReads = 0;
    auto reads = readReads(fields[2], fields[3], fields[4], keyReads);
    if (!reads) return refuse(malformed);
    record.reads = std::move(*reads);
    for (std::size_t f = 5; f < fields.size(); f += 4) {
        FieldReader cut(fields[f]);
        if (!cut.takeIf('r')) return refuse(malformed);
        const auto keyReadsKept = cut.number(0, static_cast<std::int64_t>(maxJournalKeyReads));
        const bool comma1 = cut.takeIf(',');
        const auto clockKept = cut.number(0, static_cast<std::int64_t>(maxJournalKeyReads));
        const bool comma2 = cut.takeIf(',');
        const auto flagsKept = cut.number(0, static_cast<std::int64_t>(maxJournalKeyReads));
        if (!keyReadsKept || !clockKept || !flagsKept || !comma1 || !comma2 || !cut.atEnd()) return refuse(malformed);
        auto tail = readReads(fields[f + 1], fields[f + 2], fields[f + 3], keyReads);
        if (!tail) return refuse(malformed);
        record.redo.push_back(RedoStep{static_cast<std::uint64_t>(*keyReadsKept), static_cast<std::size_t>(*clockKept),
                                       static_cast<std::size_t>(*flagsKept), std::move(*tail)});
    }
    if (keyReads > maxJournalKeyReads) return refuse(malformed);
    return JournalReading{std::move(record), {}};
}

// ------------------------------------------------------------------ recording and replaying

Journal& Journal::operator=(JournalRecord record) {
    record_ = std::move(record);
    // Positions and marks belong to the old record, so all of them start again, on the same
    // display.
    beginReplay(display_);
    return *this;
}

void Journal::beginReplay(const DisplayMemory* display) {
    // Only the pointer is kept, so the display must live as long as the journal uses it. It may be
    // null; new inputs then keep changedScreen as true.
    display_ = display;
    nextEntry_ = 0;
    emptyReadsGiven_ = 0;
    nextClock_ = 0;
    nextFlags_ = 0;
    replayedRead_ = false;
    // inputRead builds the marks again during the replay, so undo reaches replayed inputs too.
    marks_.clear();
    keyReads_ = 0;
    clockReads_ = 0;
    flagsReads_ = 0;
    pendingEntry_.reset();
    changeToReport_ = false;
}

// True until all three kinds are used up. A live read moves its position to the end of the list,
// so recording does not look like replaying.
bool Journal::replaying() const {
    const JournalReads& reads = record_.reads;
    return nextEntry_ < reads.inputs.size() || nextClock_ < reads.clock.size() || nextFlags_ < reads.flags.size();
}

// Called when one kind of read has run out or the game has ended. Recorded reads left over then
// show that the game took another course than the record, so they are dropped and the failure
// handler is told.
void Journal::checkUsedUpTogether(std::string_view kind) {
    if (!replaying()) return;
    // Keep what was replayed: the game goes on live from here until it is started afresh.
    record_.reads.inputs.resize(nextEntry_);
    // The resize dropped a run that was handed out only in part, so the reads already given come
    // back as a shorter run: 3 of 10 given leave a run of 3.
    if (emptyReadsGiven_ > 0) record_.reads.inputs.push_back(JournalInput{{}, emptyReadsGiven_, true});
    nextEntry_ = record_.reads.inputs.size();
    emptyReadsGiven_ = 0;
    record_.reads.clock.resize(nextClock_);
    record_.reads.flags.resize(nextFlags_);
    // The redo steps continued the reads just dropped, so they go as well.
    record_.redo.clear();
    if (failed_) {
        failed_("journal refused: its " + std::string(kind) +
                (kind == "game" ? " ended" : " ran out") + " while it still had other reads, so it is no game of this program");
    }
}

// HostCore asks here before it waits for a key. Nothing left to replay also means that the game is
// done with its previous live input, so the screen now shows that input's effect: it is settled
// first, then reported.
std::optional<PlayerInput> Journal::replayInput() {
    const std::vector<JournalInput>& inputs = record_.reads.inputs;
    if (nextEntry_ < inputs.size()) {
        const JournalInput& entry = inputs[nextEntry_];
        replayedRead_ = true;
        if (entry.input.empty()) {
            // A run of 3 gives three empty reads, and the third moves on to the next entry.
            if (++emptyReadsGiven_ >= entry.emptyReads) {
                emptyReadsGiven_ = 0;
                ++nextEntry_;
            }
            return PlayerInput{};
        }
        ++nextEntry_;
        return entry.input;
    }
    checkUsedUpTogether("key reads");
    settlePendingInput();
    reportChange();
    return std::nullopt;
}

std::optional<TimeOfDay> Journal::replayTimeOfDay() {
    if (nextClock_ < record_.reads.clock.size()) {
        // Tells timeOfDayRead that the value comes from the record; it would otherwise be appended
        // a second time.
        replayedRead_ = true;
        return timeOfHundredths(record_.reads.clock[nextClock_++]);
    }
    checkUsedUpTogether("clock readings");
    return std::nullopt;
}

std::optional<std::uint8_t> Journal::replayKeyboardFlags() {
    if (nextFlags_ < record_.reads.flags.size()) {
        replayedRead_ = true;
        return record_.reads.flags[nextFlags_++];
    }
    checkUsedUpTogether("lock-byte reads");
    return std::nullopt;
}

void Journal::inputRead(const PlayerInput& input) {
    const bool replayed = std::exchange(replayedRead_, false);
    if (!input.empty()) {
        // replayInput has already moved past its entry, so a replayed input lies one back; a live
        // one gets the next free place.
        const std::size_t entry = replayed ? nextEntry_ - 1 : record_.reads.inputs.size();
        // Taken before this read is counted, so the numbers say how much is kept when this input
        // is undone.
        marks_.push_back(InputMark{entry, keyReads_, clockReads_, flagsReads_});
    }
    ++keyReads_;
    if (replayed) return;
    // Live reads go after the replayed ones, and are not replayed themselves.
    std::vector<JournalInput>& inputs = record_.reads.inputs;
    if (input.empty()) {
        // Empty reads leave the redo steps alone; a game that polls would otherwise lose them
        // right after an undo.
        appendEmptyReads(inputs, 1);
        nextEntry_ = inputs.size();
        return;
    }
    inputs.push_back(JournalInput{input, 0, true});
    nextEntry_ = inputs.size();
    // A new input starts another course, which the undone reads no longer fit.
    record_.redo.clear();
    if (display_ != nullptr) {
        // The game has not acted on the input yet, so the copy holds the screen to compare with
        // later. The input before it was settled when replayInput found nothing to replay.
        pendingEntry_ = record_.reads.inputs.size() - 1;
        before_ = *display_;
    }
    changeToReport_ = true;
}

void Journal::timeOfDayRead(const TimeOfDay& time) {
    ++clockReads_;
    if (std::exchange(replayedRead_, false)) return;
    record_.reads.clock.push_back(hundredthsOfTime(time));
    nextClock_ = record_.reads.clock.size();
}

void Journal::keyboardFlagsRead(std::uint8_t flags) {
    ++flagsReads_;
    if (std::exchange(replayedRead_, false)) return;
    record_.reads.flags.push_back(flags);
    nextFlags_ = record_.reads.flags.size();
}

void Journal::finalScreenHeld() {
    // The game has ended: reads still recorded belong to no game of this program.
    checkUsedUpTogether("game");
    // The closing screen makes no further key read, so the last input is settled and reported
    // here.
    settlePendingInput();
    reportChange();
}

JournalRecord Journal::record() const {
    JournalRecord now = record_;
    // The pending input is judged on the copy alone: the game may still be drawing its effect, so
    // the journal's own entry stays open.
    if (pendingEntry_ && display_ != nullptr) now.reads.inputs[*pendingEntry_].changedScreen = !sameScreen(*display_, before_);
    return now;
}

void Journal::settlePendingInput() {
    if (!pendingEntry_ || display_ == nullptr) return;
    record_.reads.inputs[*pendingEntry_].changedScreen = !sameScreen(*display_, before_);
    pendingEntry_.reset();
}

void Journal::reportChange() {
    // The flag is cleared even when no handler is set, so a live input leads to one report at
    // most.
    if (!std::exchange(changeToReport_, false) || !changed_) return;
    changed_(text());
}

// Goes back to just before the latest input that changed the screen, taking later inputs without
// effect with it. The journal's own reads are not cut. Without such an input there is nothing to
// return.
std::optional<JournalRecord> Journal::undone() {
    // A live input counts as a change until it is settled, so without this an undo could stop at
    // one that did nothing.
    settlePendingInput();
    const auto mark = std::find_if(marks_.rbegin(), marks_.rend(), [this](const InputMark& m) {
        return m.entry < record_.reads.inputs.size() && record_.reads.inputs[m.entry].changedScreen;
    });
    if (mark == marks_.rend()) return std::nullopt;
    const JournalReads& reads = record_.reads;
    JournalRecord cut{record_.start, {}, record_.redo};
    // For A, 3 empty reads and B, the mark of B holds 4 key reads: A and the run stay, B goes into
    // the tail. Marks stand only at inputs, so the cut does not split a run.
    RedoStep step{mark->keyReadsBefore, mark->clockBefore, mark->flagsBefore, {}};
    const auto entry = static_cast<std::ptrdiff_t>(mark->entry);
    const auto clock = static_cast<std::ptrdiff_t>(std::min(mark->clockBefore, reads.clock.size()));
    const auto flags = static_cast<std::ptrdiff_t>(std::min(mark->flagsBefore, reads.flags.size()));
    cut.reads.inputs.assign(reads.inputs.begin(), reads.inputs.begin() + entry);
    step.tail.inputs.assign(reads.inputs.begin() + entry, reads.inputs.end());
    cut.reads.clock.assign(reads.clock.begin(), reads.clock.begin() + clock);
    step.tail.clock.assign(reads.clock.begin() + clock, reads.clock.end());
    cut.reads.flags.assign(reads.flags.begin(), reads.flags.begin() + flags);
    step.tail.flags.assign(reads.flags.begin() + flags, reads.flags.end());
    // The newest step goes last, where redone takes it from, so several undos are redone in
    // reverse order.
    cut.redo.push_back(std::move(step));
    return cut;
}

std::optional<JournalRecord> Journal::redone() const {
    if (record_.redo.empty()) return std::nullopt;
    JournalRecord back = record_;
    // A copy, because pop_back destroys the element that a reference would name.
    const RedoStep step = back.redo.back();
    back.redo.pop_back();
    JournalReads& reads = back.reads;
    // What was read after the undo (only empty reads: a new input would have ended the redo)
    // goes, and what the undo took back comes again.
    keepKeyReads(reads.inputs, step.keyReadsKept);
    // The kept counts can come from a text, where they are not compared with the reads. Taking the
    // smaller number keeps the resize from adding readings.
    reads.clock.resize(std::min(reads.clock.size(), step.clockKept));
    reads.flags.resize(std::min(reads.flags.size(), step.flagsKept));
    // If 10 polls followed the undo of B, the inputs were A and 13 empty reads. The run is back to
    // 3 by now, and B follows it again.
    reads.inputs.insert(reads.inputs.end(), step.tail.inputs.begin(), step.tail.inputs.end());
    reads.clock.insert(reads.clock.end(), step.tail.clock.begin(), step.tail.clock.end());
    reads.flags.insert(reads.flags.end(), step.tail.flags.begin(), step.tail.flags.end());
    return back;
}

}  // namespace crossnumber
