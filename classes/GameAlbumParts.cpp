/*
 * Gives the album screens their shared steps: setting up pictures, placing a popup on top of the
 * scene, making menus and labels, scaling nodes in and out, and the exchange arithmetic. The
 * functions keep no state of their own; they reach the texture cache, the director, the album
 * table and the player record through their shared instances. A missing picture, font or scene
 * comes back as null or false, which leaves the caller to decide whether to go on.
 */
#include "GameAlbumParts.h"

#include <algorithm>
#include <limits>
#include <map>

#include "AlbumTypeManager.h"
#include "UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace GameAlbumParts {

// Looks for a region of an indexed page first and loads a separate file only when no region has
// that name; the file's whole texture is then the picture. The image name is set only on success.
bool initSpriteWithImage(Sprite* sprite, const std::string& fileName) {
    bool ready = false;
    if (SpriteFrame* region = TextureCache::getInstance()->regionForImage(fileName)) {
        ready = sprite->initWithSpriteFrame(region);
    } else if (Texture2D* texture = TextureCache::getInstance()->addImage(fileName)) {
        ready = sprite->initWithTexture(texture,
                                        Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                             static_cast<float>(texture->getPixelsHigh())));
    }
    if (!ready) {
        ENGINE_LOG_ERROR("%s: no picture \"%s\"", sprite->className(), fileName.c_str());
        return false;
    }
    sprite->setImageName(fileName);
    return true;
}

bool addToRunningSceneOnTop(Node* node, const char* who) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        ENGINE_LOG_ERROR("%s: no running scene to show in", who);
        return false;
    }
    // Equal z-orders draw in the order of adding, so the highest one already there puts the
    // node on top.
    int z = 0;
    // Starting from 0 keeps the node from landing below 0: children at -1 and 5 give 5, a lone
    // child at -1 gives 0.
    for (Node* child : scene->getChildren()) z = std::max(z, child->getZOrder());
    scene->addChild(node, z);
    return true;
}

Menu* screenMask(Object* target, MenuHandler selector) {
    Size win = Director::getInstance()->getWinSize();
    Color4B black{0, 0, 0, kDimOpacity};
    MenuItemSprite* item =
        MenuItemSprite::create(LayerColor::create(black, win.width, win.height),
                               LayerColor::create(black, win.width, win.height), target, selector);
    item->setPosition(win.width / 2, win.height / 2);
    Menu* menu = menuIn(win, item);
    menu->setCatchesEveryTouch(true);
    return menu;
}

MenuItem* clearItem(Size size, Object* target, MenuHandler selector) {
    Sprite* normal = Sprite::create();
    normal->setContentSize(size);
    Sprite* pressed = Sprite::create();
    pressed->setContentSize(size);
    return MenuItemSprite::create(normal, pressed, target, selector);
}

MenuItem* button(const std::string& normal, const std::string& down, const std::string& disabled,
                 Vec2 position, Object* target, MenuHandler selector) {
    MenuItem* item = MenuItemImage::create(normal, down, disabled, target, selector);
    // A null item is passed back as it is, and menuIn accepts one, so a missing picture can end as
    // an empty menu.
    if (item) item->setPosition(position);
    return item;
}

Menu* menuIn(Size size, MenuItem* item) {
    Menu* menu = Menu::create(item);
    menu->setPosition(0, 0);
    menu->setContentSize(size);
    return menu;
}

LabelBMFont* scoreLabel(const std::string& text, Color3B color, Vec2 position) {
    LabelBMFont* label = LabelBMFont::create(text, "score.fnt", 0, TextAlignment::Center);
    if (!label) return nullptr;
    label->setScale(0.8f);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setColor(color);
    label->setPosition(position);
    return label;
}

std::string decimal(std::uint64_t value) { return std::to_string(value); }

void popIn(Node* node) {
    // Set before the action starts, so the node isn't drawn at full size first.
    node->setScale(0.1f);
    node->runAction(Sequence::create(ScaleTo::create(0.2f, 1.15f), ScaleTo::create(0.1f, 0.95f),
                                     ScaleTo::create(0.1f, 1.0f)));
}

// Only builds the action; the caller runs it. It ends at a tenth of the size, not at zero, so
// hiding or removing the node is up to `then`. The separate branch keeps a null step out of the
// sequence.
FiniteTimeAction* popOut(FiniteTimeAction* then) {
    if (!then) return Sequence::create(ScaleTo::create(0.1f, 1.15f), ScaleTo::create(0.2f, 0.1f));
    return Sequence::create(ScaleTo::create(0.1f, 1.15f), ScaleTo::create(0.2f, 0.1f), then);
}

std::uint32_t exchangeDiamonds(std::uint32_t value, std::uint32_t count) {
    // Widened before multiplying, so the product can't wrap: 3,000,000 times 2,000 is
    // 6,000,000,000, which is then held at 4,294,967,295.
    std::uint64_t diamonds = std::uint64_t{value} * count;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(diamonds, std::numeric_limits<std::uint32_t>::max()));
}

bool isCardSetCanExchange(const String* albumTypeID) {
    AlbumTypeData* album =
        AlbumTypeManager::sharedAlbumTypeManager()->albumTypeDataByID(albumTypeID);
    if (!album) return false;
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    // A card named by two slots gives up two copies in one set exchange.
    std::map<std::string, std::uint32_t> needed;
    for (unsigned i = 0; i < album->albumCardInfoCount(); ++i) {
        AlbumCardInfoData* slot = album->getAlbumCardInfoAtIndex(i);
        TypeID card(slot->getCardTypeID());
        // A new entry starts at 0 and grows by one per slot. For slots A, B, A with one copy of
        // each held, the first two pass, but the third needs 2 copies of A and the answer is
        // false.
        std::uint32_t& copies = needed[card.str()];
        ++copies;
        if (!record->isCardCollectedWithTypeID(card) ||
            record->cardHoldCountWithTypeID(card) < copies) {
            return false;
        }
    }
    return true;
}

}  // namespace GameAlbumParts
