#pragma once
// The play state of a level; written only by the game manager.
#include "platform/core/field.h"

namespace leaprun {

enum class GameState { Waiting = 0, Playing = 1, GameOver = 2, Finish = 3 };

}  // namespace leaprun

LEAPRUN_ENUM_NAMES(leaprun::GameState, {"Waiting", leaprun::GameState::Waiting},
                   {"Playing", leaprun::GameState::Playing}, {"GameOver", leaprun::GameState::GameOver},
                   {"Finish", leaprun::GameState::Finish});
