#pragma once
// When the game's behaviours update within a frame. A type declares its place with
//   static constexpr int kUpdateOrder = update_order::kMovers;
// Lower orders run first (update, physics-step and late-update hooks alike); equal orders run in
// creation order; a type that declares nothing is kDefault.
namespace leaprun::update_order {

// What moves things the character stands on or runs into (moving, turning and falling platforms, path
// followers, enemies): the character's casts and moves then find them where they are this frame.
inline constexpr int kMovers = -200;
// What moves the character by what it stands on, before the character's own move of the frame.
inline constexpr int kRiders = -100;
// The character and everything that does not care.
inline constexpr int kDefault = 0;
// What reads where everything ended up: the camera follow.
inline constexpr int kFollowers = 100;
// What keeps to the camera once it has followed: laser controllers that span the view.
inline constexpr int kCameraFollowers = 200;

}  // namespace leaprun::update_order
