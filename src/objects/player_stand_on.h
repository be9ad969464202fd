#pragma once
// Level objects that react while the player stands on them. The player calls OnPlayerStandOn on every
// grounded frame on the object its ground test hit, so implementers must tolerate repeated calls.
namespace leaprun {

class IPlayerStandOn {
public:
    virtual ~IPlayerStandOn() = default;
    virtual void OnPlayerStandOn() = 0;
};

}  // namespace leaprun
