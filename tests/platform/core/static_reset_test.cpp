/*
 * Checks that registered static fields get their initial values back when the last World ends, and
 * not before. The inner world changes them and ends while the outer one lives on, so only the end
 * of the outer one may reset them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/event.h"
#include "platform/core/static_fields.h"
#include "platform/core/world.h"

using namespace leaprun;

namespace {

struct RunScore {
    static inline int best = 7;
    static inline std::string holder = "nobody";
    static inline Event<> finished;
};

// Writes a static as its world tears down, as a manager leaving its scene might.
class ScoreKeeper : public Component {
public:
    // 99 is neither the initial 7 nor the 40 set by the test, so a reset that ran before this hook
    // would leave 99 for the final check to find.
    void onDestroy() override { RunScore::best = 99; }
};

TEST(StaticReset, RegisteredStaticsStartOverWhenTheLastWorldEnds) {
    {
        World outer;
        outer.createObject("Keeper")->addComponent<ScoreKeeper>();
        {
            World inner;
            RunScore::best = 40;
            RunScore::holder = "Ann";
            RunScore::finished.add([] {});
        }
        EXPECT_EQ(RunScore::best, 40) << "another world is still running";
        EXPECT_EQ(RunScore::holder, "Ann");
    }
    EXPECT_EQ(RunScore::best, 7) << "reset after the world's own destroy hooks";
    EXPECT_EQ(RunScore::holder, "nobody");
    EXPECT_TRUE(RunScore::finished.empty());
    EXPECT_NE(StaticFields::find("RunScore", "best"), nullptr);
    EXPECT_EQ(StaticFields::find("RunScore", "holder"), nullptr) << "reset-only statics stay out of the dump";
}

}  // namespace

LEAPRUN_STATIC_FIELD(RunScore, best);
LEAPRUN_STATIC_RESET(RunScore, holder);
LEAPRUN_STATIC_RESET(RunScore, finished);
LEAPRUN_COMPONENT(ScoreKeeper);
