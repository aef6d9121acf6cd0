#pragma once

#include <cstdint>
#include <string>

#include "GamePlayStatusData.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/base/Ref.h"

namespace engine {
class JsonWriter;
}

class GamePlayStatusManger;

/// The owner of a status manager: told when statuses start, replace others and end.
class GamePlayStatusMangerDelegate {
public:
    virtual ~GamePlayStatusMangerDelegate() = default;
    /// A status was added beside others of its effect type (or as the first).
    virtual void onGamePlayStatusBeAdded(GamePlayStatusManger* manager, StatusEffectType type,
                                         GamePlayStatusData* status) = 0;
    /// A status replaced the running statuses of its effect type.
    virtual void onGamePlayStatusBeUpdated(GamePlayStatusManger* manager, StatusEffectType type,
                                           GamePlayStatusData* status) = 0;
    /// A status ends; it is still in the manager during the call.
    virtual void onGamePlayStatusBeDeleted(GamePlayStatusManger* manager, StatusEffectType type,
                                           GamePlayStatusData* status) = 0;
};

/// The running statuses of one round, grouped by effect type, with the stacking rule.
class GamePlayStatusManger : public engine::Object, public GamePlayStatusDelegate {
public:
    /// Autoreleased manager with no statuses.
    static GamePlayStatusManger* create();
    ~GamePlayStatusManger() override;
    bool init();

    /// Starts a status of `statusTypeID` and returns it; the manager holds it while it runs.
    GamePlayStatusData* addStatusWithTypeID(engine::String* statusTypeID);
    void deleteStatusWithID(engine::String* statusID);
    bool isHaveStatusWithID(engine::String* statusID) const;
    /// The status with that ID whatever its effect type, or nullptr.
    GamePlayStatusData* statusWithID(engine::String* statusID) const;
    unsigned statusCount() const;
    /// Effect types with at least one running status.
    unsigned statusEffectTypeCount() const;
    bool isHaveStatusWithEffectType(StatusEffectType type) const;
    unsigned statusCountWithEffectType(StatusEffectType type) const;
    /// The manager's own dictionary (status ID → status) of that effect type; nullptr when
    /// the type was never used. Not a copy: it changes as statuses come and go.
    engine::Dictionary* statusesWithEffectType(StatusEffectType type) const;
    void clearStatusWithEffectType(StatusEffectType type);
    void clearAllStatus();
    void pauseStatusScheduler();
    void resumeStatusScheduler();

    void onGamePlayStatusTimeOut(GamePlayStatusData* status) override;

    /// The driver's "statuses": every running status (type ID, effect type, seconds left), by
    /// effect type, then in the order they started.
    void writeDriverState(engine::JsonWriter& json) const;

    /// The owner; not retained, may be none.
    void setDelegate(GamePlayStatusMangerDelegate* delegate) { m_delegate = delegate; }
    GamePlayStatusMangerDelegate* getDelegate() const { return m_delegate; }

private:
    engine::Dictionary* innerFor(StatusEffectType type) const;
    void removeFromInner(engine::Dictionary* inner, const std::string& statusID);
    void notifyDeleted(StatusEffectType type, GamePlayStatusData* status);

    std::uint64_t m_statusCounter = 0;
    engine::Ref<engine::Dictionary> m_statuses;
    GamePlayStatusMangerDelegate* m_delegate = nullptr;  // not owned
};
