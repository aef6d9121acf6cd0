#pragma once

#include <string>

#include "GameTypes.h"
#include "engine/base/Boxes.h"
#include "engine/base/Object.h"
#include "engine/base/Ref.h"

class GamePlayStatusData;
class StatusTypeData;

/// Told when a status has run for its whole time.
class GamePlayStatusDelegate {
public:
    virtual ~GamePlayStatusDelegate() = default;
    virtual void onGamePlayStatusTimeOut(GamePlayStatusData* status) = 0;
};

/// One running status with its own timer on the engine scheduler. Its properties are read
/// from the status table on every call; a type without a row reads as effect 0, time 0,
/// power "0", stackable.
class GamePlayStatusData : public engine::Object {
public:
    /// Autoreleased status that starts running at once; both strings are retained.
    static GamePlayStatusData* create(engine::String* statusID, engine::String* statusTypeID);
    ~GamePlayStatusData() override;
    bool init(engine::String* statusID, engine::String* statusTypeID);

    engine::String* getStatusID() const { return m_statusID; }
    engine::String* getStatusTypeID() const { return m_statusTypeID; }
    StatusEffectType getStatusEffectType() const;
    /// Seconds the status runs in all.
    float getLastTime() const;
    /// Seconds still to run, never below 0.
    float getStatusRemainTime() const;
    /// Seconds it has run so far.
    float getElapsed() const { return m_elapsed; }
    engine::String* getPowerValue() const;
    bool getAmount() const;

    void pauseStatusScheduler();
    void resumeStatusScheduler();
    /// Stops the timer for good; also run when the status is destroyed.
    void onBeDeleted();
    /// The timer tick; `dt` is the time since the last tick, in seconds.
    void statusSchedule(float dt);

    /// Not retained; the manager sets itself.
    void setDelegate(GamePlayStatusDelegate* delegate) { m_delegate = delegate; }
    GamePlayStatusDelegate* getDelegate() const { return m_delegate; }

private:
    StatusTypeData* row() const;

    GamePlayStatusDelegate* m_delegate = nullptr;
    engine::Ref<engine::String> m_statusID;
    engine::Ref<engine::String> m_statusTypeID;
    float m_elapsed = 0;
};
