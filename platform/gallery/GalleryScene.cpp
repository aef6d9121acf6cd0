/*
 * Builds one fixed scene that shows the engine's drawing features side by side, in captioned rows
 * running down from y 1110 to y 70. createGalleryScene() lays a background, then calls one
 * function per row, and each adds its nodes straight to the scene. A node that cannot be created
 * is skipped or ends its own row early, while the remaining rows still get built. Rows share the
 * scene's z space, so the order of adding decides what overlaps at equal z.
 */
#include "platform/gallery/GalleryScene.h"

#include "engine/base/Ref.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/gallery/GalleryTouchLayer.h"

using namespace engine;

namespace gallery {

namespace {

// Null means nothing was added, which is why callers test the result before styling it. The sprite
// is already in the parent by then, so later setters act on a placed node.
Sprite* addSprite(Node* parent, const char* file, float x, float y, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
    return sprite;
}

void addCaption(Node* parent, const char* text, float y) {
    // With the anchor on the left edge, the 600 wide box runs from x 20 to 620 and is centred on
    // y, so captions line up whatever their length.
    LabelTTF* label = LabelTTF::create(text, "Marker Felt", 20, Size(600, 26), TextAlignment::Left,
                                       VerticalTextAlignment::Center);
    if (!label) return;
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(20, y);
    label->setColor(Color3B{180, 190, 200});
    parent->addChild(label);
}

void spritesRow(Node* scene) {
    addCaption(scene, "精灵: 原样 旋转 缩放 锚点 半透明 翻转", 1110);
    if (Sprite* s = addSprite(scene, "carrot.png", 50, 1050)) s->setTag(kDraggableTag);
    if (Sprite* s = addSprite(scene, "carrot.png", 130, 1050)) s->setRotation(30);
    if (Sprite* s = addSprite(scene, "carrot.png", 220, 1050)) s->setScale(1.4f);
    // The anchor is the lower-left corner, so the image extends up and right from this point;
    // hence y 1020 where its neighbours use 1050.
    if (Sprite* s = addSprite(scene, "carrot.png", 290, 1020)) s->setAnchorPoint(Vec2(0, 0));
    if (Sprite* s = addSprite(scene, "carrot.png", 400, 1050)) s->setOpacity(110);
    if (Sprite* s = addSprite(scene, "carrot.png", 480, 1050)) s->setFlipX(true);
    if (Sprite* s = addSprite(scene, "carrot.png", 560, 1050)) {
        s->setFlipY(true);
        s->setScaleX(0.7f);
    }
}

void orderAndBlendRow(Node* scene) {
    addCaption(scene, "层次与混合: z 顺序, 叠加, ONE/ZERO, 反目标透明", 975);
    // Added in the order 0, 2, 1 with z 0, 2, 1: drawn red, blue(z1), green(z2) on top.
    if (Sprite* s = addSprite(scene, "quad.png", 50, 920, 0)) s->setColor(Color3B{255, 80, 80});
    if (Sprite* s = addSprite(scene, "quad.png", 80, 905, 2)) s->setColor(Color3B{80, 255, 80});
    if (Sprite* s = addSprite(scene, "quad.png", 65, 890, 1)) s->setColor(Color3B{80, 80, 255});
    // Equal z keeps the order of adding: the later one is on top.
    addSprite(scene, "carrot.png", 140, 910, 3);
    if (Sprite* s = addSprite(scene, "tiles.jpg", 170, 900, 3)) s->setScale(0.6f);

    LayerColor* back = LayerColor::create(Color4B{90, 90, 90, 255}, 360, 80);
    // Only the blend samples below need the panel; the z order samples above are already in the
    // scene.
    if (!back) return;
    back->setPosition(240, 870);
    scene->addChild(back);
    // Children of the panel use its coordinates: (40, 40) lands at (280, 910) in the scene. The
    // opaque grey gives each blend function a known destination.
    if (Sprite* s = addSprite(back, "carrot.png", 40, 40)) s->setBlendFunc(BlendFunc::additive());
    if (Sprite* s = addSprite(back, "carrot.png", 120, 40)) s->setBlendFunc(BlendFunc::replace());
    // The source is scaled by one minus the destination alpha and the destination is dropped. Over
    // the opaque panel that alpha is 1, so the result is 0 in both colour and alpha.
    if (Sprite* s = addSprite(back, "mask.png", 200, 40))
        s->setBlendFunc(BlendFunc{GL_ONE_MINUS_DST_ALPHA, GL_ZERO});
    if (Sprite* s = addSprite(back, "carrot.png", 290, 40))
        s->setBlendFunc(BlendFunc::straightAlpha());
}

void atlasRow(Node* scene) {
    addCaption(scene, "图集: 区域, 旋转打包, 裁剪, 文件名映射, 着色层", 835);
    // Has to run before the lookups by frame name below, which rely on the atlas's frames being
    // registered.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
    float x = 50;
    for (const char* name : {"quad.png", "bar.png", "corner.png"}) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        // Skips the step in x too, so a missing frame leaves no gap in the row.
        if (!sprite) continue;
        sprite->setPosition(x, 780);
        scene->addChild(sprite);
        // A frame outline shows where trimming put the region inside the original size.
        x += 80;
    }
    // With all three frames found, x has gone 50, 130, 210 and now stands at 290, which puts this
    // one at 300.
    if (Sprite* s = Sprite::createWithSpriteFrameName("bar.png")) {
        s->setPosition(x + 10, 780);
        s->setRotation(90);
        s->setFlipX(true);
        scene->addChild(s);
    }
    if (LayerColor* tint = LayerColor::create(Color4B{255, 200, 0, 120}, 120, 70)) {
        tint->setPosition(330, 745);
        scene->addChild(tint);
    }
    if (Sprite* s = addSprite(scene, "carrot.png", 510, 780)) s->setColor(Color3B{120, 160, 255});
}

void renderTextureRow(Node* scene) {
    addCaption(scene, "离屏图像: 绘制后作为精灵显示", 705);
    RenderTexture* target = RenderTexture::create(200, 100);
    if (!target) return;
    // This tree never joins the scene, so no parent keeps it alive; the counted reference does.
    Ref<Node> content = Node::create();
    if (!content) return;
    if (LayerColor* frame = LayerColor::create(Color4B{20, 120, 90, 255}, 200, 100))
        content->addChild(frame);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create("carrot.png");
        if (!s) break;
        // Gives x 40, 100, 160 with rotations of -20, 0 and 20 degrees.
        s->setPosition(40.0f + 60 * i, 50);
        s->setRotation(-20.0f + 20 * i);
        content->addChild(s);
    }
    // Captures the reference by value, so the stored handler keeps the content alive after this
    // function returns. The image comes in as a parameter, which lets the first painting and a
    // later restore share the same code.
    auto paint = [content](RenderTexture* image) {
        image->beginWithClear(0, 0, 0, 0);
        image->drawNode(content.get());
        image->end();
    };
    paint(target);
    // Drawn content does not survive a GL context loss: paint it again.
    target->setRestoreHandler(paint);
    target->setPosition(130, 640);
    scene->addChild(target);
    // A second sprite of the same image, half size and faded: orientation must match.
    if (Sprite* copy = Sprite::createWithTexture(target->getTexture())) {
        copy->setScale(0.5f);
        copy->setOpacity(160);
        copy->setPosition(310, 640);
        scene->addChild(copy);
    }
}

void progressRow(Node* scene) {
    addCaption(scene, "进度条: 0 25 50 75 100, 竖向 60", 565);
    float percentages[] = {0, 25, 50, 75, 100};
    for (int i = 0; i < 5; ++i) {
        RenderTexture* bar = RenderTexture::create(100, 20);
        if (!bar) return;
        // Opaque green fills the whole image, so the bar needs no picture file.
        bar->clear(0, 1, 0, 1);
        Sprite* fill = Sprite::createWithTexture(bar->getTexture());
        ProgressTimer* timer = fill ? ProgressTimer::create(fill) : nullptr;
        if (!timer) return;
        timer->setMidpoint(Vec2(1, 0.5f));
        // The rate is on x alone, so the percentage changes the width; the vertical bar below puts
        // it on y instead.
        timer->setBarChangeRate(Vec2(1, 0));
        timer->setPercentage(percentages[i]);
        // Centres fall at 70, 180, 290, 400 and 510, leaving 10 between bars that are 100 wide.
        timer->setPosition(70.0f + 110 * i, 530);
        // A negative z draws this child before its parent, so grey shows where the bar is not
        // filled.
        if (LayerColor* back = LayerColor::create(Color4B{70, 70, 70, 255}, 100, 20))
            timer->addChild(back, -1);
        scene->addChild(timer);
    }
    Sprite* tiles = Sprite::create("tiles.jpg");
    if (ProgressTimer* vertical = tiles ? ProgressTimer::create(tiles) : nullptr) {
        vertical->setMidpoint(Vec2(0.5f, 0));
        vertical->setBarChangeRate(Vec2(0, 1));
        vertical->setPercentage(60);
        vertical->setPosition(600, 530);
        vertical->setScale(0.6f);
        scene->addChild(vertical);
    }
}

void nineSliceRow(Node* scene) {
    addCaption(scene, "九宫格: 48, 200x60, 120x110, 30x30", 480);
    struct Box {
        float x, y, w, h;
    } boxes[] = {{50, 420, 48, 48}, {200, 420, 200, 60}, {390, 410, 120, 110}, {560, 420, 30, 30}};
    for (const Box& b : boxes) {
        // The rect marks the stretchable centre, 24 wide after a left border of 12. Those two
        // alone need 36, so the 30 wide box forces the centre to shrink, while the 200 wide one
        // stretches it.
        Scale9Sprite* nine = Scale9Sprite::create("nine.png", Rect(12, 12, 24, 24));
        if (!nine) return;
        nine->setPreferredSize(Size(b.w, b.h));
        nine->setPosition(b.x, b.y);
        scene->addChild(nine);
    }
}

void labelsRow(Node* scene) {
    addCaption(scene, "文字: 系统字体 (对齐) 与位图字体", 348);
    struct Boxed {
        const char* text;
        TextAlignment h;
        VerticalTextAlignment v;
        float x;
    } boxed[] = {{"胡萝卜田\n左上", TextAlignment::Left, VerticalTextAlignment::Top, 110},
                 {"居中 中间", TextAlignment::Center, VerticalTextAlignment::Center, 320},
                 {"右下 Right", TextAlignment::Right, VerticalTextAlignment::Bottom, 530}};
    for (const Boxed& b : boxed) {
        if (LayerColor* box = LayerColor::create(Color4B{60, 60, 100, 255}, 190, 80)) {
            // The layer is placed by its lower-left corner and the label by its centre: for x 110
            // the box spans 15 to 205 and 250 to 330, whose middle is the label's (110, 290). A
            // label that drifts from its box therefore shows an alignment error.
            box->setPosition(b.x - 95, 250);
            scene->addChild(box);
        }
        LabelTTF* label = LabelTTF::create(b.text, "Marker Felt", 26, Size(190, 80), b.h, b.v);
        if (!label) continue;
        label->setPosition(b.x, 290);
        scene->addChild(label);
    }
    LabelBMFont* score =
        LabelBMFont::create("胡萝卜 1234\n分数:99", "digits.fnt", 0, TextAlignment::Center);
    if (score) {
        score->setPosition(160, 195);
        scene->addChild(score);
    }
    LabelBMFont* tinted = LabelBMFont::create("C 11", "digits.fnt");
    if (tinted) {
        tinted->setPosition(420, 195);
        tinted->setColor(Color3B{120, 200, 255});
        tinted->setScale(1.3f);
        scene->addChild(tinted);
    }
}

void addGalleryMenus(Node* scene) {
    addCaption(scene, "菜单项: 正常, 按下, 禁用, 开关(第二态)", 130);
    MenuItemImage* normal =
        MenuItemImage::create("button_normal.png", "button_selected.png", "button_disabled.png");
    MenuItemImage* pressed =
        MenuItemImage::create("button_normal.png", "button_selected.png", "button_disabled.png");
    MenuItemImage* disabled =
        MenuItemImage::create("button_normal.png", "button_selected.png", "button_disabled.png");
    // Each state gets its own sprite, because a node can have only one parent.
    MenuItemSprite* quad =
        MenuItemSprite::create(Sprite::create("quad.png"), Sprite::create("quad.png"));
    MenuItemSprite* carrot =
        MenuItemSprite::create(Sprite::create("carrot.png"), Sprite::create("carrot.png"));
    // Needs both items; if either is missing the toggle is null, and the check below leaves the
    // row with just its caption.
    MenuItemToggle* toggle = quad && carrot ? MenuItemToggle::create({quad, carrot}) : nullptr;
    if (!normal || !pressed || !disabled || !toggle) return;
    // Sets the pressed look by hand, so it shows without a touch.
    pressed->selected();
    disabled->setEnabled(false);
    // Index 0 is the quad and 1 the carrot, so the carrot shows.
    toggle->setSelectedIndex(1);
    Menu* menu = Menu::create(normal, pressed, disabled, toggle);
    if (!menu) return;
    menu->alignItemsHorizontally(20);
    menu->setPosition(320, 70);
    scene->addChild(menu);
}

}  // namespace

Scene* createGalleryScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    // The low z keeps the background beneath everything the rows add.
    if (LayerColor* background = LayerColor::create(Color4B{36, 40, 48, 255}))
        scene->addChild(background, -10);
    spritesRow(scene);
    orderAndBlendRow(scene);
    atlasRow(scene);
    renderTextureRow(scene);
    progressRow(scene);
    nineSliceRow(scene);
    labelsRow(scene);
    addGalleryMenus(scene);
    // Added after the rows, so it comes above nodes of equal z. Without it the scene is still
    // returned, complete in its drawn rows.
    if (GalleryTouchLayer* touches = GalleryTouchLayer::create()) scene->addChild(touches);
    return scene;
}

}  // namespace gallery
