#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GameSceneFlow.h"
#include "engine/scene/Layer.h"

namespace engine {
class Action;
class LabelTTF;
class MenuItem;
class Sprite;
}  // namespace engine

/// What the three tutorials share: the background, the two speech boxes with their
/// line-by-line display, the exit and switch buttons, the play-afterwards flag, the music of
/// the screen and the scene changes out of it. A tutorial adds its own pieces and script.
class GameTeachingFrameLayer : public engine::Layer {
public:
    /// Which of the other tutorials a switch button opens.
    using Teaching = GameSceneFlow::Teaching;
    /// A switch button: its image, where it stands, where it leads, and the rank at or below
    /// which it is hidden (-1: shown at every rank).
    struct SwitchButton {
        const char* image;
        engine::Vec2 position;
        Teaching target;
        long hiddenUpToRank;
    };

    bool isPlayAfterwards() const { return m_playAfterwards; }
    /// Number of the step the script last started (0 before the first).
    int getTeachingStep() const { return m_teachingStep; }

    /// Shows `texts` one after the other in one box; `endCallback` (retained, may be null)
    /// runs after the last line has been held.
    void refreshTeachingInfoWithArray(const std::vector<std::string>& texts, bool isUpInfo,
                                      engine::Action* endCallback = nullptr);
    /// Shows one info record ("info", "isUpInfo", optional "endCallFuncO"); nothing when a
    /// key is missing.
    void refreshTeachingInfo(engine::Object* record);
    /// Sets the text of the record's box to its "info" (nothing when a key is missing).
    void setTeachingInfo(engine::Object* record);

    /// Home through the transition mask.
    void exitTeaching();
    void exitTeachingButtonDown(engine::Object* sender);
    /// Another tutorial, with this one's play-afterwards flag, through the transition mask.
    void changeBasicTeaching();
    void changeBasicTeachingButtonDown(engine::Object* sender);
    void changeItemTeaching();
    void changeItemTeachingButtonDown(engine::Object* sender);
    void changeTimeTeaching();
    void changeTimeTeachingButtonDown(engine::Object* sender);

    ~GameTeachingFrameLayer() override;

    /// Told when the game goes to the background and comes back (a tutorial with moving
    /// pieces pauses them); nothing by default.
    virtual void GameApplicationDidEnterBackground(engine::Object* object) {}
    virtual void GameApplicationWillEnterForeground(engine::Object* object) {}

    /// Plays the tutorials' music, then starts the script.
    void onEnterTransitionDidFinish() override;
    /// Stops the music.
    void onExit() override;

    engine::LabelTTF* getUpInfoLabel() const { return m_upInfoLabel; }
    engine::LabelTTF* getDownInfoLabel() const { return m_downInfoLabel; }
    engine::Sprite* getUpInfoBack() const { return m_upInfoBack; }
    engine::Sprite* getDownInfoBack() const { return m_downInfoBack; }
    engine::MenuItem* getExitButton() const { return m_exitButton; }
    /// The switch buttons in the order they were given to addTeachingButtons.
    engine::MenuItem* getSwitchButton(int index) const;

    bool hasDriverState() const override { return true; }
    /// "playAfterwards", "step", "upInfo", "downInfo", "touchEnabled", then the tutorial's own.
    void writeDriverState(engine::JsonWriter& json) const override;

protected:
    /// Background centred on the screen, then the two plates and the two labels.
    bool initFrame(bool playAfterwards, const char* background);
    /// The exit button (menu at z-order 20) and the two switch buttons (one menu at z-order
    /// 20), hidden with the play-afterwards flag and each by its rank bound otherwise.
    void addTeachingButtons(const SwitchButton& first, const SwitchButton& second);
    /// Rasterises the lines a box will show now, at set-up, so showing them later costs a
    /// frame nothing.
    void prepareTeachingInfo(const std::vector<std::string>& texts, bool isUpInfo);
    /// Calls `step` after `seconds` by an action on this layer.
    void runAfter(float seconds, std::function<void()> step);
    /// Records itself as finished in the player record, then leads on: into play with the
    /// play-afterwards flag, home without it.
    void leadOnAfterTeaching();
    void setTeachingStep(int step) { m_teachingStep = step; }
    /// Leaves by `go`, one of the road's changes of screen (it returns whether the change
    /// began). Only the first change that begins counts: a step or a tap that comes while the
    /// mask closes is ignored, and makes no scene (one made and dropped would run its set-up for
    /// nothing, and the actions its nodes started would keep them alive).
    void leaveBy(const std::function<bool()>& go);
    /// Whether a change of scene out of this tutorial has begun.
    bool isLeaving() const { return m_leaving; }

    /// The first step of the script.
    virtual void startTeaching() = 0;
    /// Marks this tutorial finished in the player record when it is not yet.
    virtual void recordTeachingFinished() = 0;
    /// Called before every change of scene out of the tutorial.
    virtual void leaveTeaching() {}
    virtual void writeTeachingState(engine::JsonWriter& json) const = 0;

private:
    void changeTeaching(Teaching target);

    bool m_playAfterwards = false;
    int m_teachingStep = 0;
    bool m_leaving = false;
    // Children, held by the tree.
    engine::LabelTTF* m_upInfoLabel = nullptr;
    engine::LabelTTF* m_downInfoLabel = nullptr;
    engine::Sprite* m_upInfoBack = nullptr;
    engine::Sprite* m_downInfoBack = nullptr;
    engine::MenuItem* m_exitButton = nullptr;
    engine::MenuItem* m_switchButtons[2] = {nullptr, nullptr};
    Teaching m_switchTargets[2] = {Teaching::Basic, Teaching::Basic};
};
