/*
 * Builds the game's screens as scene objects in code and wires their buttons to the views that act
 * on them. BuildScreens creates one canvas with the gameplay overlay, tutorial, start, result,
 * error, settings and map layers, plus a second canvas for the splash, and collects references to
 * them in ScreensRoot. ConnectScreens and ConnectToggles then hand those references to the
 * controllers, so they come after BuildScreens. Within a canvas the order of creation is the
 * drawing order, so moving a block changes what covers what. Popup layers are built inactive and
 * shown later.
 */
#include "game/ui/MainScreens.h"

#include <string>

#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/CoinElement.h"
#include "game/settings/ButtonScript.h"
#include "game/settings/ToggleHandler.h"
#include "game/ui/ButtonBar.h"
#include "game/ui/BackCloses.h"
#include "game/ui/UIController.h"
#include "game/ui/UiArt.h"

namespace Vantrel::Scripts::UI {

namespace P = Art::Palette;
using Eng::Vec2;
using ProjectUtility::Engine::Editable::ButtonRelated::ButtonType;
using ProjectUtility::Engine::Editable::ButtonRelated::ButtonScript;
using Eng::Vec4;

namespace {

// Anchor points as fractions of the parent, with (0, 0) at its bottom left and (1, 1) at its top
// right. Positions given with kTop therefore usually have a negative y to go down into the parent.
constexpr Vec2 kTop{0.5f, 1.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottom{0.5f, 0.0f};

// The buttons on the result screens and the settings panel: no smaller than a fingertip's
// share of the window's shorter side on a tablet (1.07 px a unit, 187 px wanted) or in a
// landscape window (0.77 px a unit, 132 px wanted) either.
constexpr float kPanelButtonHeight = 180.0f;

// A child of fixed size, pinned to one point of its parent. The position is an offset from that
// point, so it keeps its distance from that edge or corner when the parent changes size.
Eng::SceneObject& Node(Eng::Scene& scene, const std::string& name, Eng::SceneObject& parent, Vec2 anchor, Vec2 pos,
                       Vec2 size) {
  Eng::SceneObject& o = scene.CreateObject(name, &parent.transform());
  o.AddComponent<Eng::RectTransform>().Place(anchor, pos, size);
  return o;
}

// A child that stretches over its whole parent. Callers that want it smaller or shifted change its
// offsets afterwards.
Eng::SceneObject& Fill(Eng::Scene& scene, const std::string& name, Eng::SceneObject& parent) {
  Eng::SceneObject& o = scene.CreateObject(name, &parent.transform());
  o.AddComponent<Eng::RectTransform>().Stretch();
  return o;
}

// Pictures let presses through unless the caller asks otherwise, so an icon lying on a button does
// not take the press meant for the button.
Eng::Image& Picture(Eng::SceneObject& o, const Eng::Sprite& sprite, const Vec4& color = P::White, bool catches = false) {
  auto& img = o.AddComponent<Eng::Image>();
  img.sprite = sprite;
  img.color = color;
  img.preserveAspect = true;
  img.raycastTarget = catches;
  return img;
}

// A rounded rectangle drawn from one sliced sprite, so its corners keep their shape at any size.
// Unlike Picture it catches presses by default, which keeps a press on a popup's empty paper from
// reaching what lies behind; panels that are mere decoration pass false.
Eng::Image& Panel(Eng::SceneObject& o, const Vec4& color, bool catches = true) {
  auto& img = o.AddComponent<Eng::Image>();
  img.sprite = Art::RoundedPanel();
  img.type = Eng::Image::Type::Sliced;
  const float b = Art::RoundedPanelBorder();
  img.sliceBorder = Vec4(b);
  img.color = color;
  img.raycastTarget = catches;
  return img;
}

// Text never catches presses, so words on a button leave the press to the button's own hit image.
Eng::Text& Label(Eng::SceneObject& o, const std::string& text, float size, const Vec4& color, bool bold = true,
                 Eng::TextAnchor align = Eng::TextAnchor::MiddleCenter) {
  auto& t = o.AddComponent<Eng::Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.alignment = align;
  t.font = bold ? Eng::Font::Bold() : Eng::Font::Default();
  t.raycastTarget = false;
  return t;
}

Eng::Text& LabelNode(Eng::Scene& scene, const std::string& name, Eng::SceneObject& parent, Vec2 anchor, Vec2 pos,
                     Vec2 size, const std::string& text, float fontSize, const Vec4& color, bool bold = true) {
  return Label(Node(scene, name, parent, anchor, pos, size), text, fontSize, color, bold);
}

// A rounded button of one colour with an optional icon and an optional label.
Eng::Button& MakeButton(Eng::Scene& scene, const std::string& name, Eng::SceneObject& parent, Vec2 anchor, Vec2 pos,
                        Vec2 size, const Vec4& color, const Eng::Sprite* icon, const std::string& label,
                        bool round = false) {
  // The button object itself carries the hit image and the Button component, while the lip and
  // face are children that catch nothing. The lip is created before the face so that it is drawn
  // under it.
  Eng::SceneObject& o = Node(scene, name, parent, anchor, pos, size);
  // A darker lip under the face gives the button its press-me depth.
  Eng::SceneObject& lip = Fill(scene, "Lip", o);
  // Moving both the lower and the upper offset by -10 shifts the lip down without changing its
  // size, so a strip of 10 units shows under the face.
  lip.GetComponent<Eng::RectTransform>()->SetOffsets({0.0f, -10.0f}, {0.0f, -10.0f});
  Eng::SceneObject& face = Fill(scene, "Face", o);
  if (round) {
    // The lip keeps 72 percent of each colour channel and is fully opaque whatever the given
    // alpha: a channel of 0.5 becomes 0.36.
    Picture(lip, Art::Circle(), Vec4(Eng::Vec3(color) * 0.72f, 1.0f));
    Picture(face, Art::Circle(), color);
  } else {
    Panel(lip, Vec4(Eng::Vec3(color) * 0.72f, 1.0f), false);
    Panel(face, color, false);
  }
  auto& hit = o.AddComponent<Eng::Image>();  // the press area, invisible
  hit.color = Vec4(0.0f);
  auto& button = o.AddComponent<Eng::Button>();
  button.transition = Eng::Button::Transition::Scale;
  // The icon takes its size from the button's shorter side. For a 560 by 180 button with a label
  // the icon is 90 wide and its centre sits at -280 + 45 + 36 = -199 from the middle; the text
  // then starts at 36 + 90 + 12 = 138 and has 560 - 138 - 28 = 394 units of width. Without a label
  // the icon is centred.
  const float iconSize = std::min(size.x, size.y) * (round ? 0.56f : 0.5f);
  constexpr float kIconInset = 36.0f, kGap = 12.0f, kTextInset = 28.0f;
  float textLeft = kTextInset;
  if (icon) {
    const float x = label.empty() ? 0.0f : -size.x * 0.5f + iconSize * 0.5f + kIconInset;
    Picture(Node(scene, "Icon", face, kCentre, {x, 0.0f}, Vec2(iconSize)), *icon);
    textLeft = kIconInset + iconSize + kGap;
  }
  if (!label.empty()) {
    // The label takes the face beside the icon, on one line, smaller where a narrow button
    // (two side by side) leaves it less room.
    Eng::SceneObject& t = Fill(scene, "Label", face);
    t.GetComponent<Eng::RectTransform>()->SetOffsets({textLeft, 0.0f}, {-kTextInset, 0.0f});
    // A 180 high button would allow 75.6, so the cap of 64 applies; a 130 high one would get 54.6.
    // Best fit may shrink the text from there, down to 24.
    Eng::Text& text = Label(t, label, std::min(64.0f, size.y * 0.42f), P::White);
    text.wrap = false;
    text.bestFit = true;
    text.minSize = 24.0f;
  }
  return button;
}

// Adds the component that reports clicks to ButtonController, beside whatever listeners the button
// has of its own; neither replaces the other. ButtonType::None is still a routed press. Call it
// once for a button, since a second call would add a second ButtonScript.
void Route(Eng::Button& button, ButtonType kind) {
  button.gameObject().AddComponent<ButtonScript>().type = kind;
}

// A switch row: icon, name and a pill track whose knob sits right when on.
Elements::ToggleSwitch& MakeSwitch(Eng::Scene& scene, Eng::SceneObject& parent, float y, const std::string& name,
                                   const Eng::Sprite& icon, Elements::ToggleType kind, ButtonType click) {
  // The badge and the name are pinned to the row's left edge and the switch to its right edge. The
  // name's box ends at 150 + 330 = 480 and the switch begins at 720 - 220 = 500, which leaves 20
  // units between them.
  Eng::SceneObject& row = Node(scene, name + "Row", parent, kTop, {0.0f, y}, {720.0f, kPanelButtonHeight});
  Eng::SceneObject& badge = Node(scene, "Badge", row, {0.0f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f});
  Picture(badge, Art::Circle(), P::Sea);
  Picture(Node(scene, "Icon", badge, kCentre, {0.0f, 0.0f}, {70.0f, 70.0f}), icon);
  Eng::SceneObject& text = Node(scene, "Name", row, {0.0f, 0.5f}, {150.0f, 0.0f}, {330.0f, 100.0f});
  Eng::Text& label = Label(text, name, 54.0f, P::Ink, true, Eng::TextAnchor::MiddleLeft);
  label.bestFit = true;  // a longer name shrinks to stay clear of the switch
  label.minSize = 34.0f;

  // The press area is a fingertip high; the pill inside it is drawn slimmer.
  Eng::SceneObject& track = Node(scene, name + "Switch", row, {1.0f, 0.5f}, {0.0f, 0.0f}, {220.0f, kPanelButtonHeight});
  auto& hit = track.AddComponent<Eng::Image>();
  hit.color = Vec4(0.0f);
  auto& button = track.AddComponent<Eng::Button>();
  button.transition = Eng::Button::Transition::None;
  // Half of what the 180 high press area has beyond the 104 high pill, so 38 above and 38 below.
  // With 10 taken off each side the pill is 200 wide, and the 88 unit knob, 18 in from the track's
  // edge, has 8 units of pill round it.
  const float pillInset = 0.5f * (kPanelButtonHeight - 104.0f);
  Eng::SceneObject& onTrack = Fill(scene, "OnTrack", track);
  onTrack.GetComponent<Eng::RectTransform>()->SetOffsets({10.0f, pillInset}, {-10.0f, -pillInset});
  Panel(onTrack, P::Leaf, false);
  Eng::SceneObject& offTrack = Fill(scene, "OffTrack", track);
  offTrack.GetComponent<Eng::RectTransform>()->SetOffsets({10.0f, pillInset}, {-10.0f, -pillInset});
  Panel(offTrack, P::Mist, false);
  Eng::SceneObject& onKnob = Node(scene, "OnKnob", track, {1.0f, 0.5f}, {-18.0f, 0.0f}, {88.0f, 88.0f});
  Picture(onKnob, Art::Circle(), P::White);
  Eng::SceneObject& offKnob = Node(scene, "OffKnob", track, {0.0f, 0.5f}, {18.0f, 0.0f}, {88.0f, 88.0f});
  Picture(offKnob, Art::Circle(), P::White);
  Eng::SceneObject& onWord = Node(scene, "OnWord", track, {0.0f, 0.5f}, {32.0f, 0.0f}, {90.0f, 80.0f});
  Label(onWord, "ON", 34.0f, P::White);
  Eng::SceneObject& offWord = Node(scene, "OffWord", track, {1.0f, 0.5f}, {-28.0f, 0.0f}, {90.0f, 80.0f});
  Label(offWord, "OFF", 34.0f, P::Ink);

  // Both looks are built in full, each with its pill, knob and word, and the holders tell the
  // switch which three objects belong to which state. A new part that differs between on and off
  // must be listed in one of them, or it shows in both states.
  auto& toggle = track.AddComponent<Elements::ToggleSwitch>();
  toggle.type = kind;
  toggle.togglesHolder = {
      Elements::ToggleHolder{Elements::ToggleStatus::On, {&onTrack, &onKnob, &onWord}},
      Elements::ToggleHolder{Elements::ToggleStatus::Off, {&offTrack, &offKnob, &offWord}},
  };
  // Gives the switch a definite state from the start. The saved value replaces it when
  // ToggleHandler handles GameLoaded.
  toggle.SetOn(true);
  // The listener captures a Ref and tests it before the call, so a click after the switch is gone
  // does nothing. The other view listeners built here follow the same pattern.
  Eng::Ref<Elements::ToggleSwitch> ref(toggle);
  button.onClick.AddListener([ref] {
    if (ref) ref->Toggle();
  });
  Route(button, click);
  return toggle;
}

// Swings the object's scale between its present value and the given one, taking the given seconds
// for each direction. It writes the local scale, so the object should not be scaled by anything
// else at the same time.
void Pulse(Eng::SceneObject& o, float scale, float seconds) {
  Eng::Tweens::Scale(o.transform(), scale, seconds).SetEase(Eng::Ease::InOutSine).SetLoops(-1, Eng::LoopType::Yoyo);
}

// The level map: a header with the title, the notice and the close button over a column of
// chapters, each a row of stage buttons, that scrolls under it.
LevelMapView& BuildLevelMap(Eng::Scene& scene, Eng::SceneObject& root, Eng::Canvas& canvas, const StageData& stageData) {
  // Five tiles of 176 take 880 of the column's 1000 units, so the four gaps between them come to
  // 30 each, the same as the gap between rows. A change to the tile width or the count in a row
  // must leave that remainder positive.
  constexpr float kColumn = 1000.0f, kTileW = 176.0f, kTileH = 196.0f, kPerRow = 5.0f;
  constexpr float kRowGap = 30.0f, kChapterTitle = 120.0f;
  // The title and the close button take the header's top 170; the notice, when it shows,
  // the band under them.
  constexpr float kHeader = 210.0f, kHeaderWithNotice = 300.0f;
  Eng::SceneObject& map = Fill(scene, "LevelMap", root);
  map.AddComponent<Eng::Image>().color = Vec4(0.10f, 0.30f, 0.55f, 1.0f);  // catches every press
  LevelMapView& view = map.AddComponent<LevelMapView>();
  view.canvas = &canvas;
  // The view switches between the two header heights by itself and cannot see these constants, so
  // it is given both, along with the tile height that it needs to centre a stage.
  view.headerHeight = kHeader;
  view.plainHeaderHeight = kHeader;
  view.noticeHeaderHeight = kHeaderWithNotice;
  view.tileHeight = kTileH;

  Eng::SceneObject& viewport = Fill(scene, "Stages", map);
  // The stages' window ends where the header begins. SetHeaderHeight makes the same change to the
  // offsets whenever the header's height changes.
  viewport.GetComponent<Eng::RectTransform>()->SetOffsets({0.0f, 0.0f}, {0.0f, -kHeader});
  view.stagesView = viewport.GetComponent<Eng::RectTransform>();
  Eng::SceneObject& column = Node(scene, "Column", viewport, kTop, {0.0f, 0.0f}, {kColumn, 100.0f});
  view.content = column.GetComponent<Eng::RectTransform>();
  const Eng::Sprite lockIcon = Art::IconLock(), starIcon = Art::IconStar();
  const float gap = (kColumn - kPerRow * kTileW) / (kPerRow - 1.0f);
  // The running distance from the column's top down to the next thing to place. It grows
  // downwards, so it is negated wherever it becomes a position.
  float y = 20.0f;
  for (size_t c = 0; c < stageData.chapters.size(); ++c) {
    const auto& chapter = stageData.chapters[c];
    LabelNode(scene, "Chapter " + std::to_string(c + 1), column, {0.0f, 1.0f}, {0.0f, -y - 20.0f},
              {kColumn, kChapterTitle - 30.0f}, chapter.name, 58.0f, P::White)
        .alignment = Eng::TextAnchor::MiddleLeft;
    y += kChapterTitle;
    // One past the chapter's last stage, as the loop and the row count below use it.
    const int32_t end = stageData.ChapterEnd(c);
    for (int32_t s = chapter.firstStage; s < end; ++s) {
      const int k = s - chapter.firstStage;
      // Column and row come from the place within the chapter, so each chapter starts a new row.
      // The eighth stage has k = 7: column 2 and row 1, which gives x = 2 * 206 = 412 and a top
      // 226 units below the chapter's first row.
      const float x = static_cast<float>(k % static_cast<int>(kPerRow)) * (kTileW + gap);
      const float top = y + static_cast<float>(k / static_cast<int>(kPerRow)) * (kTileH + kRowGap);
      LevelMapView::StageTile tile;
      tile.stage = s;
      // Kept in the column's own units, the same ones as contentHeight and scroll, because Open
      // uses it to bring the stage into view.
      tile.top = top;
      Eng::SceneObject& o = Node(scene, "Stage " + std::to_string(s + 1), column, {0.0f, 1.0f}, {x, -top},
                                 {kTileW, kTileH});
      // Created before the lip and the face, so the 10 units by which it is larger on each side
      // are what shows, as a white border. Refresh activates it for the stage in play.
      Eng::SceneObject& ring = Fill(scene, "Current", o);
      ring.GetComponent<Eng::RectTransform>()->SetOffsets({-10.0f, -10.0f}, {10.0f, 10.0f});
      Panel(ring, P::White, false);
      tile.current = &ring;
      Eng::SceneObject& lip = Fill(scene, "Lip", o);
      lip.GetComponent<Eng::RectTransform>()->SetOffsets({0.0f, -8.0f}, {0.0f, -8.0f});
      Panel(lip, Vec4(0.0f, 0.0f, 0.0f, 0.25f), false);
      Eng::SceneObject& face = Fill(scene, "Face", o);
      tile.face = &Panel(face, P::Amber, false);
      auto& hit = o.AddComponent<Eng::Image>();
      hit.color = Vec4(0.0f);
      auto& button = o.AddComponent<Eng::Button>();
      button.transition = Eng::Button::Transition::Scale;
      tile.button = &button;
      tile.number = &LabelNode(scene, "Number", face, kTop, {0.0f, -18.0f}, {kTileW, 100.0f}, std::to_string(s + 1),
                               72.0f, P::White);
      // The lock and the star row share the bottom of the face. They never show together after a
      // Refresh: the lock needs a closed stage, the stars an open one.
      Eng::SceneObject& lock = Node(scene, "Lock", face, kBottom, {0.0f, 16.0f}, {64.0f, 64.0f});
      Picture(lock, lockIcon, Vec4(1.0f, 1.0f, 1.0f, 0.9f));
      tile.lock = &lock;
      Eng::SceneObject& starRow = Node(scene, "Stars", face, kBottom, {0.0f, 14.0f}, {150.0f, 60.0f});
      Picture(Node(scene, "Icon", starRow, {0.0f, 0.5f}, {4.0f, 0.0f}, {54.0f, 54.0f}), starIcon, P::White);
      tile.stars = &LabelNode(scene, "Count", starRow, {1.0f, 0.5f}, {0.0f, 0.0f}, {90.0f, 60.0f}, "0/0", 40.0f,
                              P::White);
      tile.starRow = &starRow;
      // A child of the tile rather than of the face, reaching 18 units past the upper right
      // corner.
      Eng::SceneObject& par = Node(scene, "ParMark", o, {1.0f, 1.0f}, {18.0f, 18.0f}, {86.0f, 50.0f});
      Panel(par, P::Sea, false);
      Label(par, "PAR", 30.0f, P::White);
      tile.parMark = &par;
      Route(button, ButtonType::None);
      Eng::Ref<LevelMapView> ref(view);
      // The stage number is captured by value, so each tile's listener keeps its own number after
      // the loop has moved on.
      button.onClick.AddListener([ref, s] {
        if (ref) ref->OnStagePressed(s);
      });
      view.tiles.push_back(tile);
    }
    // Rounds up, so a part-filled last row gets its full height. Twelve stages give (12 + 4) / 5 =
    // 3 rows, or 678 units plus 20 before the next chapter; ten stages give 2 rows and no empty
    // one.
    const int rows = (end - chapter.firstStage + static_cast<int>(kPerRow) - 1) / static_cast<int>(kPerRow);
    y += static_cast<float>(rows) * (kTileH + kRowGap) + 20.0f;
  }
  // The end of the last chapter plus 40 units of room at the bottom. MaxScroll takes the range
  // from this number, so anything added below the stages has to be counted here too.
  view.contentHeight = y + 40.0f;
  column.GetComponent<Eng::RectTransform>()->sizeDelta.y = view.contentHeight;

  // Drawn after the stages, so that they scroll under it.
  Eng::SceneObject& header = Node(scene, "Header", map, kTop, {0.0f, 0.0f}, {0.0f, kHeader});
  auto* headerRect = header.GetComponent<Eng::RectTransform>();
  // Anchored to both upper corners, the header spans the map's width, and its width of 0 means
  // nothing is added to that. Its sizeDelta.y is still a plain height, which is what
  // SetHeaderHeight writes.
  headerRect->anchorMin = {0.0f, 1.0f};
  headerRect->anchorMax = {1.0f, 1.0f};
  view.header = headerRect;
  header.AddComponent<Eng::Image>().color = P::Sea;
  LabelNode(scene, "Title", header, kTop, {0.0f, -40.0f}, {700.0f, 130.0f}, "LEVELS", 96.0f, P::White);
  // Pinned to the header's bottom edge, so it moves down as the header grows. In the 300 high
  // header it covers 180 to 280 from the top, clear of the title, which ends at 170.
  Eng::SceneObject& notice = Node(scene, "FinishedNotice", header, kBottom, {0.0f, 20.0f}, {760.0f, 100.0f});
  Panel(notice, P::Leaf, false);
  Label(notice, "Every level finished!", 52.0f, P::White);
  notice.SetActive(false);
  view.notice = &notice;
  const Eng::Sprite closeIcon = Art::IconClose();
  Eng::Button& close = MakeButton(scene, "MapCloseButton", header, {1.0f, 1.0f}, {-40.0f, -40.0f}, {130.0f, 130.0f},
                                  P::Coral, &closeIcon, "", true);
  Route(close, ButtonType::None);
  Eng::Ref<LevelMapView> closeRef(view);
  close.onClick.AddListener([closeRef] {
    if (closeRef) closeRef->Close();
  });
  // Hidden last. Whether this object is active is also what IsOpen and the back key take as the
  // map being open.
  map.SetActive(false);
  return view;
}

// A round button that opens the level map.
void MapButton(Eng::Scene& scene, const std::string& name, Eng::SceneObject& parent, Vec2 anchor, Vec2 pos, float size,
               LevelMapView& map) {
  // Opens the map without the finished flag, so the notice stays hidden and the header keeps its
  // plain height.
  const Eng::Sprite icon = Art::IconMap();
  Eng::Button& b = MakeButton(scene, name, parent, anchor, pos, {size, size}, P::Sea, &icon, "", true);
  Route(b, ButtonType::None);
  Eng::Ref<LevelMapView> ref(map);
  b.onClick.AddListener([ref] {
    if (ref) ref->Open();
  });
}

}  // namespace

// The position given here does not last, because ButtonBar::Layout places and scales the bar's
// active children itself. What counts is the order of the calls, which is the order in the bar,
// and the size, which must be kBuiltSize for the scaling to come out right.
Eng::Button& AddBarButton(Eng::Scene& scene, ButtonBar& bar, const std::string& name, const Eng::Sprite& icon,
                          const Vec4& color) {
  return MakeButton(scene, name, bar.gameObject(), kCentre, {0.0f, 0.0f}, Vec2(ButtonBar::kBuiltSize), color, &icon,
                    "", true);
}

// Creates everything under the scene and returns a component that lives there, so the caller does
// not own the result. It also writes into gameData: the shared shade, the winning and losing
// characters, and the coin counter's text if there is a counter. The stage data decides the
// chapters and tiles of the map, so it has to be filled in before this call.
ScreensRoot& BuildScreens(Eng::Scene& scene, GameData& gameData, const StageData& stageData) {
  Eng::SceneObject& root = scene.CreateObject("Screens");
  auto& canvas = root.AddComponent<Eng::Canvas>();
  canvas.sortingOrder = 10;
  canvas.fitInside = true;  // a tablet window keeps the phone's proportions
  // A landscape window is measured by its height alone (the panels need 1400 units of it):
  // fitted to a phone's width instead, everything would shrink to half a phone's size.
  canvas.landscapeResolution = {1920.0f, 1400.0f};
  ScreensRoot& screens = root.AddComponent<ScreensRoot>();

  // --- gameplay overlay
  Eng::SceneObject& overlay = Fill(scene, "GameplayOverlay", root);
  GameplayView& gameplay = overlay.AddComponent<GameplayView>();
  gameplay.canvas = &canvas;

  Eng::SceneObject& progress = Node(scene, "LevelProgress", overlay, kTop, {0.0f, -96.0f}, {420.0f, 120.0f});
  Panel(progress, Vec4(1.0f, 1.0f, 1.0f, 0.92f), false);
  LabelNode(scene, "Caption", progress, kTop, {0.0f, 54.0f}, {300.0f, 50.0f}, "LEVEL", 36.0f, P::White);
  Node(scene, "Line", progress, kCentre, {0.0f, 0.0f}, {150.0f, 12.0f}).AddComponent<Eng::Image>().color = P::Mist;
  Eng::SceneObject& now = Node(scene, "Current", progress, {0.0f, 0.5f}, {20.0f, 0.0f}, {100.0f, 100.0f});
  Picture(now, Art::Circle(), P::Amber);
  gameplay.currentLevel = &Label(Fill(scene, "Number", now), "1", 54.0f, P::White);
  Eng::SceneObject& next = Node(scene, "Next", progress, {1.0f, 0.5f}, {-20.0f, 0.0f}, {100.0f, 100.0f});
  Picture(next, Art::Circle(), P::Mist);
  gameplay.nextLevel = &Label(Fill(scene, "Number", next), "2", 54.0f, P::White);
  Eng::SceneObject& moves = Node(scene, "Moves", overlay, kTop, {0.0f, -232.0f}, {420.0f, 76.0f});
  Panel(moves, Vec4(1.0f, 1.0f, 1.0f, 0.92f), false);
  gameplay.movesText = &Label(Fill(scene, "Count", moves), "MOVES 0", 42.0f, P::Ink);

  // The coin counter: its icon's centre is where collected stars fly to.
  Eng::SceneObject& coins = Node(scene, "Coins", overlay, {0.0f, 1.0f}, {70.0f, -66.0f}, {250.0f, 108.0f});
  Panel(coins, Vec4(1.0f, 1.0f, 1.0f, 0.92f), false);
  Picture(Node(scene, "Icon", coins, {0.0f, 0.5f}, {12.0f, 0.0f}, {116.0f, 116.0f}), Art::IconCoin());
  Eng::SceneObject& coinText = Node(scene, "Count", coins, {1.0f, 0.5f}, {-18.0f, 0.0f}, {110.0f, 90.0f});
  Eng::Text& coinLabel = Label(coinText, "0", 56.0f, P::Ink, true, Eng::TextAnchor::MiddleRight);
  // The counter may already hold coins, so its present number is shown at once instead of waiting
  // for the next change. Without a counter the label stays at 0.
  if (auto* counter = gameData.coinElement.Get()) {
    counter->coinUIText = &coinLabel;
    coinLabel.text = std::to_string(counter->Coins());
  }

  // The gameplay buttons, in the bar's order (left to right, or top to bottom in landscape):
  // settings, then the board's own buttons, retry last, nearest the thumb.
  Eng::SceneObject& barObject = Fill(scene, "ButtonBar", overlay);
  ButtonBar& bar = barObject.AddComponent<ButtonBar>();
  bar.canvas = &canvas;
  screens.buttonBar = &bar;
  // The view gets the bar's object, while ScreensRoot gets the ButtonBar component on it.
  gameplay.buttonBar = &barObject;
  Eng::Sprite retryIcon = Art::IconRetry(), gearIcon = Art::IconGear(), nextIcon = Art::IconNext();
  Eng::Button& gear = AddBarButton(scene, bar, "SettingsButton", gearIcon, P::Sea);
  Route(gear, ButtonType::Settings);
  // The level map's button; it opens the map once the map is built, below.
  Eng::Button& mapButton = AddBarButton(scene, bar, "MapButton", Art::IconMap(), P::Sea);
  Route(mapButton, ButtonType::None);
  Eng::Sprite hintIcon = Art::IconHint();
  Eng::Button& hint = AddBarButton(scene, bar, "HintButton", hintIcon, P::Leaf);
  gameplay.hintButton = &hint;
  // Its price, on a coin at its corner.
  Eng::SceneObject& price = Node(scene, "Price", hint.gameObject(), {1.0f, 1.0f}, {-18.0f, -18.0f}, {70.0f, 70.0f});
  Picture(price, Art::IconCoin());
  gameplay.hintPriceText = &Label(Fill(scene, "Count", price), "3", 40.0f, P::Ink, true);
  // The hint, undo and retry buttons start hidden. Layout skips inactive children, so the bar
  // closes up round them, and each comes back at its own place in the order when it is activated.
  hint.gameObject().SetActive(false);
  Eng::Sprite undoIcon = Art::IconUndo();
  Eng::Button& undo = AddBarButton(scene, bar, "UndoButton", undoIcon, P::Amber);
  gameplay.undoButton = &undo;
  // Dimmed while there is nothing to take back (the bar's buttons do not tint).
  undo.gameObject().AddComponent<Eng::CanvasGroup>();
  undo.gameObject().SetActive(false);
  Eng::Button& retry = AddBarButton(scene, bar, "RetryButton", retryIcon, P::Coral);
  gameplay.replyButton = &retry;
  retry.gameObject().SetActive(false);

  Eng::SceneObject& emoji = Node(scene, "Emoji", overlay, kCentre, {0.0f, 430.0f}, {300.0f, 300.0f});
  // Shows the first face of the list to begin with, so HappyFaces must hold at least one.
  gameplay.emojiImg = &Picture(emoji, Art::HappyFaces()[0]);
  gameplay.emojiList = Art::HappyFaces();
  gameplay.sadEmoji = Art::SadFace();
  emoji.SetActive(false);

  // The teaching bubble, on a light plate (drawn first, so under the words): dark words
  // alone were hard to read over the sea. GameplayView lays it out for the window's shape.
  Eng::SceneObject& bubble = Node(scene, "TeachBubble", overlay, {0.0f, 1.0f}, {40.0f, -290.0f}, {1000.0f, 190.0f});
  Panel(bubble, Vec4(1.0f, 1.0f, 1.0f, 0.94f), false);
  Eng::Text& teach = Label(Node(scene, "TeachLine", bubble, kTop, {0.0f, -12.0f}, {960.0f, 90.0f}), "", 46.0f, P::Ink);
  Eng::Text& step = Label(Node(scene, "StepLine", bubble, kTop, {0.0f, -100.0f}, {960.0f, 70.0f}), "", 40.0f, P::Sea, false);
  // Both lines shrink to fit their boxes, down to size 26, so a longer lesson stays inside the
  // plate.
  for (Eng::Text* t : {&teach, &step}) {
    t->bestFit = true;
    t->minSize = 26.0f;
  }
  gameplay.teachBubble = &bubble;
  gameplay.teachText = &teach;
  gameplay.stepText = &step;
  bubble.SetActive(false);
  // The bar keeps the board clear of the bubble just while the bubble is active in the hierarchy;
  // once it is hidden, the next Layout gives the space back.
  bar.teachBubble = bubble.GetComponent<Eng::RectTransform>();

  // What the hint button says when it shows no move (no way on, no hint, coins short).
  Eng::SceneObject& said = Node(scene, "HintMessage", overlay, kTop, {0.0f, -340.0f}, {820.0f, 110.0f});
  Panel(said, Vec4(1.0f, 1.0f, 1.0f, 0.94f), false);
  gameplay.hintMessage = &Label(said, "", 50.0f, P::Ink);
  said.SetActive(false);
  Eng::SceneObject& rotateHand = Node(scene, "RotateHand", overlay, kCentre, {0.0f, 0.0f}, {170.0f, 170.0f});
  rotateHand.GetComponent<Eng::RectTransform>()->pivot = {0.47f, 0.95f};  // the fingertip
  Picture(rotateHand, Art::Hand());
  rotateHand.SetActive(false);
  gameplay.handObj = &rotateHand;
  // The scale is put back to 1 first, so a hand whose last tween stopped halfway does not start
  // from a shrunken size. The tween then swings between 1 and 0.82, and it is returned so that the
  // caller can keep hold of it.
  gameplay.handTween = [](Eng::Transform& t) {
    t.SetLocalScale(Eng::Vec3(1.0f));
    return Eng::Tweens::Scale(t, 0.82f, 0.35f).SetLoops(-1, Eng::LoopType::Yoyo);
  };

  // --- the tutorial hand (points where the level's tap marker hovers)
  Eng::SceneObject& handLayer = Fill(scene, "TutorialLayer", root);
  TutorialView& tutorial = handLayer.AddComponent<TutorialView>();
  tutorial.canvas = &canvas;
  Eng::SceneObject& hand = Node(scene, "TapHand", handLayer, kCentre, {0.0f, 0.0f}, {170.0f, 170.0f});
  // Places and scales the picture about its fingertip, about 80 units from its left edge and 161.5
  // up from its bottom, so that the tip lands on the point the hand is moved to.
  hand.GetComponent<Eng::RectTransform>()->pivot = {0.47f, 0.95f};
  Picture(hand, Art::Hand());
  hand.SetActive(false);
  tutorial.handObj = &hand;

  // --- tap to start
  Eng::SceneObject& startLayer = Fill(scene, "TapToStart", root);
  // Above the button bar, which shows from the moment the level is built.
  Eng::Button& start = MakeButton(scene, "TapToStartButton", startLayer, kBottom, {0.0f, 300.0f},
                                  {640.0f, kPanelButtonHeight}, P::Amber, nullptr, "TAP TO START");
  // Layout reads this button's bounds to work out waitingAreaBottom, the higher lower limit for
  // the board that goes with the wait for the start tap.
  bar.startButton = start.gameObject().GetComponent<Eng::RectTransform>();
  Pulse(start.gameObject(), 1.06f, 0.6f);
  // The whole layer is switched off, not the button in it. ScreensRoot passes this same layer on
  // as tapToStart.
  startLayer.SetActive(false);

  // --- the result screens, over a shared shade (winCamera)
  Eng::SceneObject& shade = Fill(scene, "ResultShade", root);
  shade.AddComponent<Eng::Image>().color = P::Shade;
  shade.SetActive(false);
  gameData.winCamera = &shade;

  Eng::SceneObject& win = Fill(scene, "LevelComplete", root);
  LevelCompleteView& complete = win.AddComponent<LevelCompleteView>();
  // The panel is filled almost to the unit. The moves line ends 805 below the top, which is 425
  // above the bottom; the next button covers 225 to 405 and the replay button 35 to 215. Another
  // line or button needs a taller panel.
  Eng::SceneObject& winPanel = Node(scene, "Panel", win, kCentre, {0.0f, 40.0f}, {860.0f, 1230.0f});
  Panel(winPanel, P::Paper);
  Eng::SceneObject& ribbon = Node(scene, "Ribbon", winPanel, kTop, {0.0f, 70.0f}, {720.0f, 170.0f});
  Panel(ribbon, P::Leaf, false);
  Label(Fill(scene, "Title", ribbon), "LEVEL COMPLETE!", 68.0f, P::White);
  Eng::SceneObject& glow = Node(scene, "Glow", winPanel, kTop, {0.0f, -165.0f}, {400.0f, 400.0f});
  Picture(glow, Art::Circle(), Vec4(0.98f, 0.72f, 0.18f, 0.28f));
  Eng::SceneObject& winPlayer = Node(scene, "WinPlayer", winPanel, kTop, {0.0f, -185.0f}, {360.0f, 360.0f});
  Picture(winPlayer, Art::CharacterHappy());
  // Built hidden and handed to gameData, as the sad character is on the loss screen; showing the
  // panel alone does not show the character.
  winPlayer.SetActive(false);
  gameData.winPlayer = &winPlayer;
  complete.praiseText =
      &LabelNode(scene, "Praise", winPanel, kTop, {0.0f, -548.0f}, {760.0f, 90.0f}, complete.praise, 58.0f, P::Ink);
  // The coins won on the level.
  Eng::SceneObject& won = Node(scene, "CoinsWon", winPanel, kTop, {0.0f, -640.0f}, {230.0f, 84.0f});
  Picture(Node(scene, "Icon", won, {0.0f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f}), Art::IconCoin());
  complete.coinsText = &LabelNode(scene, "Count", won, {1.0f, 0.5f}, {0.0f, 0.0f}, {140.0f, 84.0f}, "+0", 56.0f,
                                  P::Ink);
  complete.movesText = &LabelNode(scene, "MovesAgainstPar", winPanel, kTop, {0.0f, -735.0f}, {780.0f, 70.0f},
                                  "MOVES 0", 46.0f, P::Ink);
  Eng::Button& nextButton = MakeButton(scene, "NextButton", winPanel, kBottom, {0.0f, 225.0f},
                                       {560.0f, kPanelButtonHeight}, P::Leaf, &nextIcon, "NEXT");
  Eng::Button& replay = MakeButton(scene, "ReplayButton", winPanel, kBottom, {0.0f, 35.0f},
                                   {560.0f, kPanelButtonHeight}, P::Sea, &retryIcon, "REPLAY");
  win.SetActive(false);

  Eng::SceneObject& lose = Fill(scene, "GameOver", root);
  GameOverView& over = lose.AddComponent<GameOverView>();
  Eng::SceneObject& losePanel = Node(scene, "Panel", lose, kCentre, {0.0f, 40.0f}, {860.0f, 1060.0f});
  Panel(losePanel, P::Paper);
  Eng::SceneObject& loseRibbon = Node(scene, "Ribbon", losePanel, kTop, {0.0f, 70.0f}, {720.0f, 170.0f});
  Panel(loseRibbon, P::Coral, false);
  Label(Fill(scene, "Title", loseRibbon), "OH NO!", 72.0f, P::White);
  Eng::SceneObject& picture = Node(scene, "Picture", losePanel, kTop, {0.0f, -160.0f}, {480.0f, 480.0f});
  // The first picture is set here and the full list goes to the view as well. As with the faces,
  // the list must not be empty.
  over.image = &Picture(picture, Art::GameOverPictures()[0]);
  over.sprites = Art::GameOverPictures();
  Eng::SceneObject& defeat = Node(scene, "DefeatPlayer", losePanel, kTop, {250.0f, -470.0f}, {230.0f, 230.0f});
  Picture(defeat, Art::CharacterSad());
  defeat.SetActive(false);
  gameData.defeatPlayer = &defeat;
  // Under the picture and the sad character, above the buttons.
  over.reasonText = &LabelNode(scene, "LossReason", losePanel, kTop, {0.0f, -700.0f}, {780.0f, 56.0f},
                               "There is no way left", 46.0f, P::Coral);
  // Ends 798 below the panel's top, which is 262 above its bottom. The buttons reach up to 80 +
  // 180 = 260, so this line cannot move down or grow without touching them.
  LabelNode(scene, "Advice", losePanel, kTop, {0.0f, -754.0f}, {760.0f, 44.0f}, "Give it another go", 36.0f, P::Ink);
  // The two buttons are centred 200 units either side of the middle but differ in width: this one
  // covers -395 to -5 and the undo button 35 to 365, which leaves 40 units between them.
  Eng::Button& tryAgain = MakeButton(scene, "TryAgainButton", losePanel, kBottom, {-200.0f, 80.0f},
                                     {390.0f, kPanelButtonHeight}, P::Coral, &retryIcon, "TRY AGAIN");
  Eng::Button& undoLoss = MakeButton(scene, "UndoLossButton", losePanel, kBottom, {200.0f, 80.0f},
                                     {330.0f, kPanelButtonHeight}, P::Amber, &undoIcon, "UNDO");
  lose.SetActive(false);

  // --- a level that cannot be built
  Eng::SceneObject& broken = Fill(scene, "LevelError", root);
  LevelErrorView& levelError = broken.AddComponent<LevelErrorView>();
  // This screen has a shade of its own and does not depend on the one that the result screens
  // share.
  broken.AddComponent<Eng::Image>().color = P::Shade;
  Eng::SceneObject& brokenPanel = Node(scene, "Panel", broken, kCentre, {0.0f, 40.0f}, {860.0f, 900.0f});
  Panel(brokenPanel, P::Paper);
  Eng::SceneObject& brokenRibbon = Node(scene, "Ribbon", brokenPanel, kTop, {0.0f, 70.0f}, {720.0f, 170.0f});
  Panel(brokenRibbon, P::Coral, false);
  Label(Fill(scene, "Title", brokenRibbon), "LEVEL BROKEN", 68.0f, P::White);
  LabelNode(scene, "Says", brokenPanel, kTop, {0.0f, -190.0f}, {760.0f, 130.0f},
            "This level could not be loaded.\nThe next one is ready.", 50.0f, P::Ink);
  // Starts empty, in smaller regular type, with a box 250 high for several lines. LevelErrorView
  // holds the reference to it.
  levelError.detail = &LabelNode(scene, "Detail", brokenPanel, kTop, {0.0f, -400.0f}, {760.0f, 250.0f}, "", 34.0f,
                                 P::Ink, false);
  Eng::Sprite nextLevelIcon = Art::IconNext();
  Eng::Button& nextLevel = MakeButton(scene, "NextLevelButton", brokenPanel, kBottom, {0.0f, 80.0f},
                                      {560.0f, kPanelButtonHeight}, P::Leaf, &nextLevelIcon, "NEXT LEVEL");
  broken.SetActive(false);

  // --- settings
  Eng::SceneObject& settings = Fill(scene, "Settings", root);
  // Covers the window behind the panel and takes presses that miss it, so the board and the bar
  // cannot be pressed while the settings are open.
  auto& settingsShade = settings.AddComponent<Eng::Image>();
  settingsShade.color = P::Shade;
  Eng::SceneObject& settingsPanel = Node(scene, "Panel", settings, kCentre, {0.0f, 0.0f}, {860.0f, 1040.0f});
  Panel(settingsPanel, P::Paper);
  Eng::SceneObject& settingsRibbon = Node(scene, "Ribbon", settingsPanel, kTop, {0.0f, 70.0f}, {640.0f, 160.0f});
  Panel(settingsRibbon, P::Sea, false);
  Label(Fill(scene, "Title", settingsRibbon), "SETTINGS", 66.0f, P::White);
  Eng::Sprite music = Art::IconMusic(), sound = Art::IconSound(), buzz = Art::IconVibration(), close = Art::IconClose();
  // The rows are 180 high and 180 apart, so their press areas touch without overlapping. The last
  // one ends 970 below the top of a 1040 high panel, so a fifth row needs a taller panel. The
  // ButtonType is just the kind reported for the press: the switch flips in its own listener,
  // which is why rows with None work too.
  screens.toggles = std::vector<Eng::Ref<Elements::ToggleSwitch>>{
      &MakeSwitch(scene, settingsPanel, -250.0f, "Music", music, Elements::ToggleType::Music,
                  ButtonType::SoundButtonToggle),
      &MakeSwitch(scene, settingsPanel, -430.0f, "Sound", sound, Elements::ToggleType::SFX,
                  ButtonType::SFXButtonToggle),
      &MakeSwitch(scene, settingsPanel, -610.0f, "Vibration", buzz, Elements::ToggleType::Vibration,
                  ButtonType::None),
      // A calmer camera and a smaller celebration, for players whom motion troubles.
      &MakeSwitch(scene, settingsPanel, -790.0f, "Reduce motion", Art::Swirl(), Elements::ToggleType::ReduceMotion,
                  ButtonType::None),
  };
  Eng::Button& closeButton = MakeButton(scene, "CloseButton", settingsPanel, {1.0f, 1.0f}, {40.0f, 40.0f},
                                        Vec2(kPanelButtonHeight), P::Coral, &close, "", true);
  Route(closeButton, ButtonType::PopUpClose);
  settings.SetActive(false);

  // --- the level map, over everything but the splash, and its buttons
  LevelMapView& levelMap = BuildLevelMap(scene, root, canvas, stageData);
  // The bar's map button was made long before the map existed, so its listener is added here.
  // Building the map after the other layers of this canvas is what draws it over them.
  Eng::Ref<LevelMapView> mapRef(levelMap);
  mapButton.onClick.AddListener([mapRef] {
    if (mapRef) mapRef->Open();
  });
  // On the result screens: the panel's upper left corner, under the ribbon, clear of the
  // picture, a fingertip wide in every window shape.
  MapButton(scene, "CompleteMapButton", winPanel, {0.0f, 1.0f}, {8.0f, -120.0f}, 180.0f, levelMap);
  MapButton(scene, "OverMapButton", losePanel, {0.0f, 1.0f}, {8.0f, -120.0f}, 180.0f, levelMap);
  // Gives the win screen direct access to the map, besides the map button on its panel.
  complete.levelMap = &levelMap;

  // --- splash, on its own canvas above everything
  Eng::SceneObject& splashRoot = scene.CreateObject("SplashCanvas");
  auto& splashCanvas = splashRoot.AddComponent<Eng::Canvas>();
  // Higher than the main canvas's 10, so the splash covers the screens whatever order they were
  // created in.
  splashCanvas.sortingOrder = 30;
  splashCanvas.fitInside = true;
  Eng::SceneObject& splash = Fill(scene, "Splash", splashRoot);
  splash.AddComponent<Eng::CanvasGroup>();
  splash.AddComponent<Eng::Image>().color = P::Sea;
  Eng::SceneObject& sun = Node(scene, "Sun", splash, kCentre, {0.0f, 330.0f}, {420.0f, 420.0f});
  Picture(sun, Art::Circle(), P::Amber);
  Eng::SceneObject& sea = Node(scene, "Sea", splash, kBottom, {0.0f, 0.0f}, {1080.0f, 0.0f});
  sea.GetComponent<Eng::RectTransform>()->SetOffsets({-540.0f, 0.0f}, {540.0f, 0.0f});
  // Both anchors are at the horizontal middle, at 0 and at 0.42 of the height. With vertical
  // offsets of 0 the band reaches from the bottom to 42 percent of the splash, 806.4 units of
  // 1920, while its width stays at the fixed 1080.
  sea.GetComponent<Eng::RectTransform>()->anchorMax = {0.5f, 0.42f};
  sea.AddComponent<Eng::Image>().color = Vec4(0.11f, 0.34f, 0.64f, 1.0f);
  LabelNode(scene, "Title", splash, kCentre, {0.0f, 40.0f}, {1000.0f, 220.0f}, "VANTREL", 190.0f, P::White);
  LabelNode(scene, "Tagline", splash, kCentre, {0.0f, -120.0f}, {1000.0f, 90.0f}, "tap, push, sail away", 56.0f,
            Vec4(1.0f, 0.95f, 0.8f, 1.0f), false);
  splash.SetActive(false);

  screens.gameplay = &gameplay;
  screens.levelComplete = &complete;
  screens.gameOver = &over;
  screens.tutorial = &tutorial;
  screens.levelError = &levelError;
  screens.levelMap = &levelMap;
  // The layer that holds the start button, not the button itself; ConnectScreens looks for the
  // button inside it.
  screens.tapToStart = &startLayer;
  screens.splash = &splash;
  screens.settingsPanel = &settings;

  // Every button the player presses clicks and pulses: the screen buttons are routed too,
  // by kinds that add nothing to what their own bindings do.
  Route(start, ButtonType::StartButton);
  Route(retry, ButtonType::None);
  Route(nextButton, ButtonType::None);
  Route(replay, ButtonType::None);
  Route(tryAgain, ButtonType::None);
  Route(undo, ButtonType::None);
  Route(hint, ButtonType::None);
  Route(undoLoss, ButtonType::None);
  Route(nextLevel, ButtonType::None);

  // Screen bindings: the view operations on their own buttons, settings open and close.
  Eng::Ref<GameplayView> gameplayRef(gameplay);
  retry.onClick.AddListener([gameplayRef] {
    if (gameplayRef) gameplayRef->OnRetryPressed();
  });
  Eng::Ref<LevelCompleteView> completeRef(complete);
  nextButton.onClick.AddListener([completeRef] {
    if (completeRef) completeRef->OnNextButtonPressed();
  });
  replay.onClick.AddListener([completeRef] {
    if (completeRef) completeRef->OnRetryButtonPressed();
  });
  Eng::Ref<GameOverView> overRef(over);
  tryAgain.onClick.AddListener([overRef] {
    if (overRef) overRef->OnRetryButtonPressed();
  });
  undoLoss.onClick.AddListener([overRef] {
    if (overRef) overRef->OnUndoButtonPressed();
  });
  undo.onClick.AddListener([gameplayRef] {
    if (gameplayRef) gameplayRef->OnUndoPressed();
  });
  hint.onClick.AddListener([gameplayRef] {
    if (gameplayRef) gameplayRef->OnHintPressed();
  });
  Eng::Ref<LevelErrorView> brokenRef(levelError);
  nextLevel.onClick.AddListener([brokenRef] {
    if (brokenRef) brokenRef->OnNextButtonPressed();
  });
  // Also used for the second entry of the back key list below. That entry has no close function,
  // so Back simply hides the panel, as the close button does. The list's component sits on the
  // root object, which stays active while the sheets come and go, so it can go on polling the key.
  Eng::Ref<Eng::SceneObject> settingsRef(settings);
  gear.onClick.AddListener([settingsRef] { ComponentExtensions::Show(settingsRef); });
  closeButton.onClick.AddListener([settingsRef] { ComponentExtensions::Hide(settingsRef); });
  // The map is drawn over the settings.
  root.AddComponent<BackCloses>().sheets = {{&levelMap.gameObject(),
                                             [mapRef] {
                                               if (mapRef) mapRef->Close();
                                             }},
                                            {settingsRef, {}}};
  return screens;
}

// Points the controller at the built views and adds the start tap's listener. Call it once for a
// set of screens: assigning the references again is harmless, but a second listener would report
// one tap twice.
void ConnectScreens(ControllerRelated::UIController& controller, const ScreensRoot& screens) {
  controller.gameplayView = screens.gameplay;
  controller.levelCompleteView = screens.levelComplete;
  controller.gameOverView = screens.gameOver;
  controller.tutorialView = screens.tutorial;
  controller.levelErrorView = screens.levelError;
  controller.tapToStartButton = screens.tapToStart;
  controller.splashLoadObj = screens.splash;
  if (Eng::SceneObject* start = screens.tapToStart.Get())
    if (Eng::Button* button = start->GetComponentInChildren<Eng::Button>(true)) {
      Eng::Ref<ControllerRelated::UIController> ref(controller);
      button->onClick.AddListener([ref] {
        if (ref) ref->OnPressTapToStart();
      });
    }
}

// Has to run before GameLoaded is announced, since that is when the handler goes through its list
// and gives the switches their saved values; switches connected later would stay on.
void ConnectToggles(ControllerRelated::ToggleHandler& handler, const ScreensRoot& screens) {
  handler.toggles = screens.toggles;
}

}  // namespace Vantrel::Scripts::UI
