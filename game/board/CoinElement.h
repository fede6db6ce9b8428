#pragma once
// The coin counter of the gameplay screen: collected stars fly into it as coins, and each
// coin is counted when its flight ends. One per game, outside the levels.
#include <deque>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/tween/Ease.h"
#include "framework/Framework.h"

namespace Eng {
class Text;
}

namespace Vantrel::Scripts::Elements {

class CoinElement : public GameElement {
 public:
  Eng::Ref<Eng::Text> coinUIText;
  std::shared_ptr<const Eng::Template> animatedCoinPrefab;
  Eng::Ref<Eng::SceneObject> target;
  int32_t maxCoins = 5;
  std::deque<Eng::Ref<Eng::SceneObject>> coinsQueue;
  float minAnimDuration = 0.5f;
  float maxAnimDuration = 1.0f;
  Eng::Ease easeType = Eng::Ease::InOutQuad;
  float spread = 40.0f;
  Eng::Vec3 targetPosition{0.0f};

  int32_t Coins() const { return _c; }
  void Coins(int32_t value);
  // Starts the count from the saved balance once the save is loaded, so collected coins
  // add to it; writes nothing back.
  void ShowBalance(int32_t balance);

  void Awake() override;
  void AddCoins(const Eng::Vec3& collectedCoinPosition, int amount);
  void RemoveCoins(int amount) { Coins(_c - amount); }
  // Ends every flight under way at once: counted (the coin arrives now) or not (it goes
  // back to the pool as if the star had never been taken).
  void EndFlights(bool counted);

 private:
  int32_t _c = 0;
};

}  // namespace Vantrel::Scripts::Elements
