// Every label and every button of every screen fits the box it is drawn in: a boxed label's
// text fits its box, and each label and button lies inside the picture it sits on (a panel, a
// badge, a button), measured on the screens as the player reaches them.

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "GameAlbumCardInfo.h"
#include "GameAlbumCardView.h"
#include "GameAlbumLayer.h"
#include "GameDriverScenes.h"
#include "GameGlobalData.h"
#include "GamePlayLayer.h"
#include "GamePlayScene.h"
#include "GameQuitLayer.h"
#include "engine/automation/DriverScenes.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// The part of `sprite` that its picture covers, in its own space: a packed picture may be
// trimmed to its visible part, which the frame keeps with its offset.
Rect pictureRect(const Sprite* sprite) {
    const Rect& rect = sprite->getTextureRect();
    const Size whole = sprite->getContentSize();
    Vec2 offset;
    if (SpriteFrame* frame = sprite->displayFrame()) offset = frame->getOffset();
    return Rect(whole.width / 2 + offset.x - rect.size.width / 2,
                whole.height / 2 + offset.y - rect.size.height / 2, rect.size.width,
                rect.size.height);
}

Rect worldRect(const Node* node, const Rect& local) {
    const Vec2 corners[] = {local.origin, Vec2(local.getMaxX(), local.getMinY()),
                            Vec2(local.getMinX(), local.getMaxY()),
                            Vec2(local.getMaxX(), local.getMaxY())};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 corner : corners) {
        Vec2 p = node->convertToWorldSpace(corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool shows(const Sprite* sprite) {
    return sprite->getTexture() && sprite->getTextureRect().size.width > 0 &&
           sprite->getTextureRect().size.height > 0 && sprite->getOpacity() > 0;
}

// The boxes the art pipeline recorded for each baked picture (assets/layout.txt), in the
// picture's pixels, y up: where a panel holds its controls, and where its own texts are.
struct PictureLayout {
    std::vector<Rect> content;
    std::vector<Rect> texts;
};

const std::map<std::string, PictureLayout>& bakedLayouts() {
    static const std::map<std::string, PictureLayout> layouts = [] {
        std::map<std::string, PictureLayout> read;
        std::ifstream file(std::string(CF_SOURCE_DIR) + "/assets/layout.txt");
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string name, kind;
            float x = 0, y = 0, w = 0, h = 0;
            if (!(fields >> name >> kind >> x >> y >> w >> h)) continue;
            (kind == "content" ? read[name].content : read[name].texts).push_back(Rect(x, y, w, h));
        }
        return read;
    }();
    return layouts;
}

// A picture drawn on screen (not a label), in drawing order, with its boxes in world space.
struct Picture {
    const Node* node;
    Rect world;
    std::vector<Rect> content;
    std::vector<Rect> texts;
};

// What must fit: a label or a button, with the pictures drawn before it.
struct Piece {
    const Node* node;
    Rect world;
    std::size_t picturesBefore;
    std::string name;
};

std::string describe(const Node* node) {
    std::ostringstream out;
    out << node->className();
    if (auto* ttf = dynamic_cast<const LabelTTF*>(node)) out << " \"" << ttf->getString() << "\"";
    if (auto* bm = dynamic_cast<const LabelBMFont*>(node)) out << " \"" << bm->getString() << "\"";
    if (auto* sprite = dynamic_cast<const Sprite*>(node)) {
        if (!sprite->getImageName().empty()) out << " " << sprite->getImageName();
    }
    return out.str();
}

class Walk {
public:
    std::vector<Picture> pictures;
    std::vector<Piece> pieces;
    std::vector<std::string> problems;

    void visit(const Node* node) {
        if (!node->isVisible() || node->getOpacity() == 0) return;
        std::vector<const Node*> children(node->getChildren().begin(), node->getChildren().end());
        std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
            return a->getZOrder() < b->getZOrder();
        });
        auto child = children.begin();
        for (; child != children.end() && (*child)->getZOrder() < 0; ++child) visit(*child);
        self(node);
        for (; child != children.end(); ++child) visit(*child);
    }

    // Each piece inside the topmost picture drawn before it that holds its centre (inside the
    // panel's content area when its centre is in one), and over no text of a picture beneath.
    void check(const std::string& screen, const Rect& window) {
        const float slack = 2;
        auto inside = [slack](const Rect& piece, const Rect& box) {
            return piece.getMinX() >= box.getMinX() - slack &&
                   piece.getMaxX() <= box.getMaxX() + slack &&
                   piece.getMinY() >= box.getMinY() - slack &&
                   piece.getMaxY() <= box.getMaxY() + slack;
        };
        for (const Piece& piece : pieces) {
            if (!piece.world.intersectsRect(window) || piece.world.size.width < 1) continue;
            // A window-sized touch catcher is no button.
            if (inside(window, piece.world)) continue;
            const Vec2 centre(piece.world.getMidX(), piece.world.getMidY());
            std::size_t surface = 0;
            for (std::size_t i = piece.picturesBefore; i-- > 0;) {
                const Picture& under = pictures[i];
                if (!under.world.containsPoint(centre)) continue;
                surface = i;
                // Inside the panel's content area when it stands in one; a control on the
                // panel's frame (a corner's close button) need only stay in the window.
                Rect box = under.content.empty() ? under.world : window;
                for (const Rect& content : under.content)
                    if (content.containsPoint(centre)) box = content;
                if (!inside(piece.world, box) || !inside(piece.world, window)) {
                    std::ostringstream out;
                    out << piece.name << " " << text(piece.world) << " hangs out of "
                        << describe(under.node) << " " << text(box);
                    problems.push_back(out.str());
                }
                break;
            }
            // Texts of the surface it stands on and of what lies over that (what is under the
            // surface is hidden by it).
            for (std::size_t i = surface; i < piece.picturesBefore; ++i) {
                for (const Rect& words : pictures[i].texts) {
                    Rect overlap(std::max(words.getMinX(), piece.world.getMinX()),
                                 std::max(words.getMinY(), piece.world.getMinY()), 0, 0);
                    overlap.size.width =
                        std::min(words.getMaxX(), piece.world.getMaxX()) - overlap.origin.x;
                    overlap.size.height =
                        std::min(words.getMaxY(), piece.world.getMaxY()) - overlap.origin.y;
                    if (overlap.size.width > slack && overlap.size.height > slack) {
                        std::ostringstream out;
                        out << piece.name << " " << text(piece.world) << " covers the text of "
                            << describe(pictures[i].node) << " at " << text(words);
                        problems.push_back(out.str());
                    }
                }
            }
        }
    }

private:
    static std::string text(const Rect& r) {
        std::ostringstream out;
        out << "(" << r.getMinX() << ".." << r.getMaxX() << " x " << r.getMinY() << ".."
            << r.getMaxY() << ")";
        return out.str();
    }

    void self(const Node* node) {
        if (auto* label = dynamic_cast<const LabelTTF*>(node)) {
            const Size box = label->getDimensions();
            const Size drawn = label->getTextSize();
            if (box.width > 0 && box.height > 0 &&
                (drawn.width > box.width + 0.5f || drawn.height > box.height + 0.5f)) {
                std::ostringstream out;
                out << describe(node) << ": text " << drawn.width << " x " << drawn.height
                    << " in a box of " << box.width << " x " << box.height;
                problems.push_back(out.str());
            }
            addPiece(node, Rect(Vec2(), label->getContentSize()));
            return;
        }
        if (dynamic_cast<const LabelBMFont*>(node)) {
            addPiece(node, Rect(Vec2(), node->getContentSize()));
            return;
        }
        if (auto* item = dynamic_cast<const MenuItemSprite*>(node)) {
            auto* image = dynamic_cast<const Sprite*>(item->getNormalImage());
            if (image && shows(image)) addPiece(image, pictureRect(image));
            return;
        }
        if (auto* sprite = dynamic_cast<const Sprite*>(node)) {
            if (!shows(sprite)) return;
            // A button's own pictures are the piece, not a surface for it.
            if (dynamic_cast<const MenuItemSprite*>(sprite->getParent())) return;
            Picture picture{node, worldRect(node, pictureRect(sprite)), {}, {}};
            auto layout = bakedLayouts().find(sprite->getImageName());
            if (layout != bakedLayouts().end()) {
                for (const Rect& r : layout->second.content)
                    picture.content.push_back(worldRect(node, r));
                for (const Rect& r : layout->second.texts)
                    picture.texts.push_back(worldRect(node, r));
            }
            pictures.push_back(picture);
        }
    }

    void addPiece(const Node* node, const Rect& local) {
        if (auto* sprite = dynamic_cast<const Sprite*>(node)) {
            // Glows laid over a button that is part of its board's picture, on purpose.
            for (const char* overlay : {"game_box_ok_btn_0.png", "game_box_ok_btn_1.png"})
                if (sprite->getImageName() == overlay) return;
        }
        pieces.push_back({node, worldRect(node, local), pictures.size(), describe(node)});
    }
};

class TextFitTest : public front_test::FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        registerGameDriverScenes();
        GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeNoRound;
    }
    void TearDown() override {
        clearDriverScenes();
        GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeNoRound;
        FrontTest::TearDown();
    }
    Scene* start(const std::string& name, const std::vector<std::string>& words = {}) {
        resetDirector();
        std::string error;
        Scene* scene = makeDriverScene(name, words, error);
        EXPECT_NE(scene, nullptr) << name << ": " << error;
        if (!scene) return nullptr;
        runScene(scene);
        runFrames(1);
        return scene;
    }
    Scene* running() const { return Director::getInstance()->getRunningScene(); }
    void measure(const std::string& screen) {
        Walk walk;
        walk.visit(running());
        const Size size = Director::getInstance()->getWinSize();
        walk.check(screen, Rect(0, 0, size.width, size.height));
        for (const std::string& problem : walk.problems) ADD_FAILURE() << screen << ": " << problem;
    }
    static void tap(float x, float y) { pieces_test::tapAt(Vec2(x, y)); }
};

TEST_F(TextFitTest, EveryLabelAndButtonFitsItsBoxOnEveryScreen) {
    // The front door: the first-visit gift, home, the quit question, help, the wheel, loading.
    start("GameHomeScene");
    runSeconds(1);
    measure("home with the first-visit gift");
    tap(320, 320);
    runSeconds(1);
    measure("home");
    GameQuitLayer::showOverRunningScene();
    runSeconds(0.5f);
    measure("quit question");
    start("GameHomeScene");
    tap(320, 120);
    runSeconds(1);
    measure("help page");
    start("GameLotteryLayer");
    runSeconds(1);
    measure("lottery wheel");
    start("GameLoadingScene");
    runSeconds(1);
    measure("loading");
    GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeRewardDue;
    start("GameHomeScene");
    runSeconds(1);
    measure("login reward");
    GameGlobalData::s_LoginTime = GameGlobalData::kLoginTimeNoRound;

    // A round: the new player's gift, the count-down, play, the pause menu, the time offer.
    UserDefault::getInstance().setBoolForKey("first_new", false);
    start("GamePlayScene");
    runSeconds(1);
    measure("new player's gift");
    tap(320, 320);
    runSeconds(1);
    measure("count-down");
    runSeconds(4);
    measure("play");
    tap(590, 1061);
    runSeconds(1);
    measure("pause menu");
    tap(210, 912);
    runSeconds(1);
    auto* play = dynamic_cast<GamePlayScene*>(running());
    ASSERT_NE(play, nullptr);
    play->getPlayLayer()->setRemainTime(1.1f);
    runSeconds(1);
    measure("time offer");

    // Results: the tally, its end, the ranking.
    start("GameScoreScene", {"120", "3", "5", "1", "1", "8", "2", "101", "102", "603"});
    runSeconds(1);
    measure("score screen");
    start("GameLocalRankingLayer");
    runSeconds(1);
    measure("local ranking");

    // The album: a page, an uncollected and a collected card's detail, the exchange panel,
    // the set exchange.
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    record->setCardCollectedWithTypeID("3001", true);
    record->setCardHoldCountWithTypeID("3001", 3);
    start("GameAlbumLayer");
    runSeconds(1.5f);
    measure("album page");
    for (Vec2 card : {Vec2(470, 760), Vec2(170, 760)}) {
        tap(card.x, card.y);
        runSeconds(1);
        measure(card.x > 300 ? "card detail (not collected)" : "card detail");
        tap(468, 588);
        runSeconds(1);
        measure(card.x > 300 ? "exchange panel (not collected)" : "exchange panel");
        tap(320, 60);
        runSeconds(1);
    }
    tap(320, 130);
    runSeconds(1);
    measure("set exchange");

    // The tutorials, while they talk.
    for (const char* teaching :
         {"GameTeachingScene", "GameItemTeachingScene", "GameTimeTeachingScene"}) {
        start(teaching);
        runSeconds(3);
        measure(teaching);
    }
}

}  // namespace
