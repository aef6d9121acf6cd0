#pragma once

#include <cstdint>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Boxes.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

/// Pieces the album browser and its popups share: their menus, masks, labels, pop-in and
/// the rule that says whether a set can be exchanged.
namespace GameAlbumParts {

/// Opacity of the black sheet under the album and its popups (80 %).
constexpr std::uint8_t kDimOpacity = 204;
/// Colour of the card counts on the card popups.
constexpr engine::Color3B kCountColor{255, 96, 2};

/// Sets `sprite` up to show the image `fileName` (a page region or a plain file) and names it
/// for the driver; false (logged) when the image is missing.
bool initSpriteWithImage(engine::Sprite* sprite, const std::string& fileName);

/// Adds `node` to the running scene above everything there; false (logged) without a scene.
bool addToRunningSceneOnTop(engine::Node* node, const char* who);

/// A full-screen mask drawn black at 80 % (normal and pressed alike) in a menu that catches
/// every touch, so nothing beneath the popup sees one; a tap on it calls target->selector.
/// Added before the popup's own menus, which are then asked first.
engine::Menu* screenMask(engine::Object* target, engine::MenuHandler selector);
/// An invisible menu item of `size` (both images fully transparent), anchored at its centre.
engine::MenuItem* clearItem(engine::Size size, engine::Object* target,
                            engine::MenuHandler selector);
/// A button of up to three images ("" for none), anchored at its centre at `position`; null
/// (logged) when the normal image is missing.
engine::MenuItem* button(const std::string& normal, const std::string& down,
                         const std::string& disabled, engine::Vec2 position, engine::Object* target,
                         engine::MenuHandler selector);
/// A menu at (0, 0) of `size` holding `item` (which may be null), so items stand in the
/// parent's own coordinates.
engine::Menu* menuIn(engine::Size size, engine::MenuItem* item);

/// A "score.fnt" label: centre-aligned, scaled to 0.8, anchored at its centre, tinted.
engine::LabelBMFont* scoreLabel(const std::string& text, engine::Color3B color,
                                engine::Vec2 position);
/// The decimal text of `value` (labels show counts and diamonds this way).
std::string decimal(std::uint64_t value);

/// Scale 0.1 → 1.15 in 0.2 s → 0.95 in 0.1 s → 1 in 0.1 s; starts `node` at 0.1.
void popIn(engine::Node* node);
/// Scale to 1.15 in 0.1 s, then to 0.1 in 0.2 s, then `then` (may be null).
engine::FiniteTimeAction* popOut(engine::FiniteTimeAction* then);

/// Diamonds for `count` copies worth `value` each, held at the largest unsigned 32-bit value
/// instead of wrapping (the record caps the total anyway).
std::uint32_t exchangeDiamonds(std::uint32_t value, std::uint32_t count);

/// True when every slot of the album can give up one copy of its card at once: each card is
/// collected and held at least as often as the album names it. True for an album without
/// slots, false for an album the table does not hold.
bool isCardSetCanExchange(const engine::String* albumTypeID);

}  // namespace GameAlbumParts
