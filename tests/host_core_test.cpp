// The host core that every host runs on: the lock rule, and its keys, presses, waits and final
// screen on a platform of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/core/LockFollower.h"
#include "machine/Host.h"

namespace crossnumber {
namespace {

// The lock rule across focus changes: the desktop's state is taken at the first focus only;
// later only the locks the player changed while away carry over.
TEST(LockFollower, KeepsTheProgramsWritesAndCarriesOverChangesMadeElsewhere) {
    struct Step {
        enum { Gain, Loss, ProgramWrites, LockKey } what;
        std::uint8_t value;     // the desktop's lock bits (Gain, Loss), the byte written, the key's bit
        std::uint8_t expected;  // the emulated byte after the step
    };
    struct FocusCase {
        const char* name;
        std::uint8_t initial;
        std::vector<Step> steps;
    };
    constexpr std::uint8_t num = numLockBit;
    constexpr std::uint8_t caps = capsLockBit;
    for (const FocusCase& c : std::vector<FocusCase>{
             {"the first focus takes the desktop's state, keeping other bits", 3,
              {{Step::Gain, num | caps, 3 | num | caps}}},
             {"a later focus gain with no change elsewhere keeps the program's NumLock off", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::Gain, num, 0}}},
             {"a second focus event without a loss changes nothing", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Gain, num, 0}}},
             {"NumLock switched off elsewhere toggles the emulated bit", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::Gain, 0, num}}},
             {"CapsLock switched on elsewhere carries over, NumLock stays", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::Gain, num | caps, caps}}},
             {"switched off and on again elsewhere is no change", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::Gain, num, 0},
               {Step::Loss, 0, 0}, {Step::Gain, num, num}}},
             {"a lock key pressed before the desktop's state is known again counts once", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::LockKey, num, num},
               {Step::Gain, 0, num}}},
         }) {
        SCOPED_TRACE(c.name);
        LockFollower follower;
        std::uint8_t emulated = c.initial;
        for (const Step& step : c.steps) {
            switch (step.what) {
                case Step::Gain: emulated = follower.focusGained(emulated, step.value); break;
                case Step::Loss: follower.focusLost(step.value); break;
                case Step::ProgramWrites: emulated = step.value; break;
                case Step::LockKey:
                    emulated ^= step.value;
                    follower.lockKeyPressed(step.value);
                    break;
            }
            EXPECT_EQ(emulated, step.expected);
        }
    }
}

}  // namespace
}  // namespace crossnumber
