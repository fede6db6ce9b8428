/*
 * Flies a small pool of coin objects to the counter and adds one to the balance as each lands.
 * Awake fills the queue with inactive copies parented under the target, AddCoins takes them from
 * the front, and a flight's completion puts its coin back and raises the level's tally and the
 * balance. EndFlights finds coins still in flight as the target's active children, so a coin must
 * be inactive whenever it is queued.
 */
#include "game/board/CoinElement.h"

#include <limits>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::Scripts::Elements {
namespace {
// A balance read from a save may already be at the top of its range.
int32_t OneMore(int32_t v) { return v == std::numeric_limits<int32_t>::max() ? v : v + 1; }
}  // namespace

void CoinElement::Coins(int32_t value) {
  _c = value;
  if (Eng::Text* text = coinUIText.Get()) text->text = std::to_string(value);
  if (ApplicationGame* app = App())
    if (auto* saved = app->GetLevelData()) saved->Coins(_c);
}

void CoinElement::ShowBalance(int32_t balance) {
  _c = balance;
  if (Eng::Text* text = coinUIText.Get()) text->text = std::to_string(balance);
}

void CoinElement::Awake() {
  Eng::SceneObject* t = target.Get();
  if (!t) return;
  // Read once here, so later flights head for this point even if the target moves.
  targetPosition = t->transform().position();
  if (!animatedCoinPrefab) return;
  for (int i = 0; i < maxCoins; ++i) {
    Eng::TemplateInstance copy = animatedCoinPrefab->Instantiate(scene(), &t->transform());
    Eng::SceneObject* coin = copy.root();
    if (!coin) continue;
    coin->transform().SetLocalScale(Eng::Vec3(1.0f));
    coin->SetActive(false);
    coinsQueue.emplace_back(coin);
  }
}

void CoinElement::AddCoins(const Eng::Vec3& p, int amount) {
  for (int i = 0; i < amount; ++i) {
    // Coins whose object went away (a torn-down counter) leave the pool for good.
    while (!coinsQueue.empty() && !coinsQueue.front()) coinsQueue.pop_front();
    if (coinsQueue.empty()) continue;  // all in flight: this coin is dropped, not counted
    Eng::Ref<Eng::SceneObject> coin = coinsQueue.front();
    coinsQueue.pop_front();
    coin->SetActive(true);
    // Only x is scattered: with a spread of 40, a star at x = 100 starts its coins between 60 and
    // 140.
    coin->transform().SetPosition({p.x + Eng::Random::Range(-spread, spread), p.y, p.z});
    float duration = Eng::Random::Range(minAnimDuration, maxAnimDuration);
    Eng::Ref<CoinElement> self(this);
    Eng::Tweens::Move(coin->transform(), targetPosition, duration)
        .SetEase(easeType)
        .OnComplete([self, coin] {
          CoinElement* me = self.Get();
          if (!me) return;
          if (Eng::SceneObject* c = coin.Get()) {
            c->SetActive(false);
            me->coinsQueue.push_back(coin);
          }
          if (ApplicationGame* app = App())
            if (auto* saved = app->GetLevelData()) saved->CoinsOnLevel(OneMore(saved->CoinsOnLevel()));
          // Saves the balance at every landing: from 12, three coins write 13, 14 and 15.
          me->Coins(OneMore(me->_c));
        });
  }
}

void CoinElement::EndFlights(bool counted) {
  Eng::SceneObject* t = target.Get();
  if (!t) return;
  const std::vector<Eng::Transform*> coins = t->transform().children();
  for (Eng::Transform* coin : coins) {
    // Inactive children are already queued; adding them again would let one coin serve two
    // flights.
    if (!coin->gameObject().activeSelf()) continue;
    // Completed, a flight counts its coin and goes back to the pool by itself.
    Eng::Tweens::Kill(*coin, counted);
    if (counted || !coin->gameObject().activeSelf()) continue;
    coin->gameObject().SetActive(false);
    coinsQueue.emplace_back(&coin->gameObject());
  }
}

}  // namespace Vantrel::Scripts::Elements
