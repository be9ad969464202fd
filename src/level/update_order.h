#pragma once
// When the game's behaviours update within a frame. A type declares its place with
//   static constexpr int kUpdateOrder = update_order::kMovers;
// Lower orders run first (update, physics-step and late-update hooks alike); equal orders run in
// creation order; a type that declares nothing is kDefault.
namespace leaprun::update_order {

// What moves level geometry the character stands on or runs into (moving, turning and falling
// platforms, path followers): the character's casts and moves then find it where it is this frame.
inline constexpr int kMovers = -200;
// What moves the character by what it stands on, before the character's own move of the frame.
inline constexpr int kRiders = -100;
// The character and everything that does not care.
inline constexpr int kDefault = 0;
// What reads where everything ended up: the camera follow.
inline constexpr int kFollowers = 100;

}  // namespace leaprun::update_order
