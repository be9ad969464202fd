#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "objects/auto_destroy.h"

namespace leaprun::test {
namespace {

class AutoDestroyTest : public LevelFixture {
protected:
    // Fields are set before the object first becomes active, as a scene file sets them.
    GameObject* withCountdown(const char* name, float seconds, bool onlyDisactive) {
        GameObject* o = world.createObject(name);
        o->setActive(false);
        auto* a = o->addComponent<AutoDestroy>();
        a->destroyAfterTime = seconds;
        a->onlyDisactive = onlyDisactive;
        o->setActive(true);
        return o;
    }
};

// A countdown starts at every activation and deactivation cancels it; it ends in removal, or in
// deactivation with onlyDisactive.
TEST_F(AutoDestroyTest, ActsAFixedTimeAfterEachActivation) {
    Ref<GameObject> puff = withCountdown("Puff", 1, false);
    GameObject* marker = withCountdown("Marker", 1, true);
    frames(30);
    marker->setActive(false);
    marker->setActive(true);  // a new second from here
    frames(29);
    EXPECT_TRUE(puff);
    frames(2);
    EXPECT_FALSE(puff);
    EXPECT_TRUE(marker->activeSelf());
    frames(30);
    EXPECT_FALSE(marker->activeSelf());
    marker->setActive(true);
    frames(59);
    EXPECT_TRUE(marker->activeSelf());
    frames(2);
    EXPECT_FALSE(marker->activeSelf());
}

}  // namespace
}  // namespace leaprun::test
