#pragma once
#include <cstdint>

namespace ProjectUtility::Engine::Editable::ButtonRelated {

// What a generic screen button stands for. Values are fixed: the scene refers to them.
enum class ButtonType : int32_t {
  None = 0,
  Play = 1,
  Pause = 2,
  Settings = 3,
  SoundButtonToggle = 4,
  SFXButtonToggle = 5,
  PopUpClose = 7,
  Store = 8,
  Home = 9,
  Coin1 = 10,
  Coin2 = 11,
  Coin3 = 12,
  Coin4 = 13,
  Coin5 = 14,
  Coin6 = 15,
  WatchVideoAd = 17,
  Continue = 18,
  StartButton = 19,
  ContinueToNext = 20,
};

}  // namespace ProjectUtility::Engine::Editable::ButtonRelated
