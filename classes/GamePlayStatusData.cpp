/*
 * Times one active status and tells its delegate when the time is up. Creation starts a repeating
 * scheduler callback that adds up the elapsed time, and pausing the target freezes that count
 * until it is resumed. The duration and the other properties are looked up by type ID on each
 * call, so the object itself stores only its IDs, elapsed time and delegate.
 */
#include "GamePlayStatusData.h"

#include "StatusTypeData.h"
#include "StatusTypeManager.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

using namespace engine;

namespace {

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

}  // namespace

GamePlayStatusData* GamePlayStatusData::create(String* statusID, String* statusTypeID) {
    return createAutoreleased<GamePlayStatusData>(statusID, statusTypeID);
}

// Unscheduling here keeps the scheduler from calling into a destroyed object when the status is
// dropped early.
GamePlayStatusData::~GamePlayStatusData() { onBeDeleted(); }

bool GamePlayStatusData::init(String* statusID, String* statusTypeID) {
    m_statusID = statusID;
    m_statusTypeID = statusTypeID;
    m_elapsed = 0;
    m_delegate = nullptr;
    scheduler()->scheduleSelector(schedule_selector(GamePlayStatusData::statusSchedule), this,
                                  0.01f, kRepeatForever, 0, false);
    return true;
}

StatusTypeData* GamePlayStatusData::row() const {
    // Each getter must handle a null row, as a status may have no type ID.
    if (!m_statusTypeID) return nullptr;
    return StatusTypeManager::sharedStatusTypeManager()->statusTypeDataByID(m_statusTypeID);
}

StatusEffectType GamePlayStatusData::getStatusEffectType() const {
    StatusTypeData* data = row();
    return data ? data->getStatusEffectType() : static_cast<StatusEffectType>(0);
}

float GamePlayStatusData::getLastTime() const {
    StatusTypeData* data = row();
    // Without a row the duration is 0, so such a status times out on its first tick.
    return data ? data->getLastTime() : 0.0f;
}

float GamePlayStatusData::getStatusRemainTime() const {
    // The last tick usually overshoots: 5.01 elapsed of 5 gives 0 and not −0.01.
    float remain = getLastTime() - m_elapsed;
    return remain > 0 ? remain : 0.0f;
}

String* GamePlayStatusData::getPowerValue() const {
    StatusTypeData* data = row();
    if (data && data->getPowerValue()) return data->getPowerValue();
    return String::create("0");
}

bool GamePlayStatusData::getAmount() const {
    StatusTypeData* data = row();
    return data ? data->getAmount() : true;
}

void GamePlayStatusData::pauseStatusScheduler() { scheduler()->pauseTarget(this); }

void GamePlayStatusData::resumeStatusScheduler() { scheduler()->resumeTarget(this); }

void GamePlayStatusData::onBeDeleted() { scheduler()->unscheduleAllForTarget(this); }

void GamePlayStatusData::statusSchedule(float dt) {
    m_elapsed += dt;
    if (m_elapsed < getLastTime()) return;
    // Unscheduled before the delegate is called, so the time-out is reported only once. Without a
    // delegate the timer simply stops.
    onBeDeleted();
    if (!m_delegate) return;
    // The delegate usually drops the last reference; keep this status alive until the frame
    // ends so the scheduler never returns into a destroyed target.
    retain();
    autorelease();
    m_delegate->onGamePlayStatusTimeOut(this);
}
