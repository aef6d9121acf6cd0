/*
 * Keeps the running statuses of a round in two levels: a dictionary per effect type, and in it the
 * statuses by ID. Adding a status makes this object its delegate, so a status whose time is up
 * reports back here and is taken out. The manager's own delegate hears of additions and
 * replacements after the dictionaries have changed, but of deletions before. Because it may call
 * back into the manager, the removing methods hold references and check again after telling it.
 */
#include "GamePlayStatusManger.h"

#include <string>
#include <vector>

#include "engine/automation/JsonWriter.h"

using namespace engine;

namespace {

// The outer key is the enum's number in decimal; clearAllStatus parses it back, so the two must
// agree.
std::string effectKey(StatusEffectType type) { return std::to_string(static_cast<int>(type)); }

}  // namespace

GamePlayStatusManger* GamePlayStatusManger::create() {
    return createAutoreleased<GamePlayStatusManger>();
}

// Nothing is held when init never ran, hence the null check.
GamePlayStatusManger::~GamePlayStatusManger() {
    // A status that someone else still holds must not report to a manager that is gone.
    if (!m_statuses) return;
    for (const auto& entry : *m_statuses) {
        for (const auto& status : *static_cast<Dictionary*>(entry.second.get())) {
            static_cast<GamePlayStatusData*>(status.second.get())->setDelegate(nullptr);
        }
    }
}

bool GamePlayStatusManger::init() {
    m_delegate = nullptr;
    // The counter is raised before use, so the first status gets ID "1".
    m_statusCounter = 0;
    m_statuses = Dictionary::create();
    return true;
}

// Null until a status of that effect has been added; afterwards the dictionary stays, even when
// emptied.
Dictionary* GamePlayStatusManger::innerFor(StatusEffectType type) const {
    return m_statuses->valueForKey<Dictionary>(effectKey(type));
}

void GamePlayStatusManger::removeFromInner(Dictionary* inner, const std::string& statusID) {
    // One that someone else still holds no longer reports here.
    if (auto* status = inner->valueForKey<GamePlayStatusData>(statusID))
        status->setDelegate(nullptr);
    // Comes last, since dropping the dictionary's hold may destroy the status; callers that still
    // need it, or a string inside it, hold a reference.
    inner->removeObjectForKey(statusID);
}

// Callers run this before the removal, so the delegate can still find the status here.
void GamePlayStatusManger::notifyDeleted(StatusEffectType type, GamePlayStatusData* status) {
    if (m_delegate) m_delegate->onGamePlayStatusBeDeleted(this, type, status);
}

GamePlayStatusData* GamePlayStatusManger::addStatusWithTypeID(String* statusTypeID) {
    ++m_statusCounter;
    String* statusID = String::create(std::to_string(m_statusCounter));
    GamePlayStatusData* status = GamePlayStatusData::create(statusID, statusTypeID);
    // Holds the status through the delegate calls below, which might delete it again.
    Ref<GamePlayStatusData> keep(status);
    status->setDelegate(this);

    StatusEffectType type = status->getStatusEffectType();
    Dictionary* inner = innerFor(type);
    if (!inner) {
        inner = Dictionary::create();
        m_statuses->setObject(inner, effectKey(type));
    }
    // Only the newcomer's flag decides. A stackable one joins whatever runs; one that isn't
    // stackable replaces every status of its effect type, even stackable ones. With "3" running,
    // such a newcomer "4" leaves only "4" and is reported as updated, while with nothing running
    // it is reported as added.
    if (status->getAmount() || inner->empty()) {
        inner->setObject(status, statusID->getString());
        if (m_delegate) m_delegate->onGamePlayStatusBeAdded(this, type, status);
    } else {
        // Replaced statuses end silently; their timers stop as they are destroyed.
        std::vector<std::string> replaced;
        // The IDs are copied first because removing entries would disturb the walk over the same
        // dictionary.
        for (const auto& entry : *inner) replaced.push_back(entry.first);
        for (const auto& id : replaced) removeFromInner(inner, id);
        inner->setObject(status, statusID->getString());
        if (m_delegate) m_delegate->onGamePlayStatusBeUpdated(this, type, status);
    }
    return status;
}

void GamePlayStatusManger::deleteStatusWithID(String* statusID) {
    if (!statusID) return;
    for (const auto& entry : *m_statuses) {
        auto* inner = static_cast<Dictionary*>(entry.second.get());
        if (!inner->hasKey(statusID->getString())) continue;
        // Both are held because the delegate may drop them while it is told.
        Ref<Dictionary> keepInner(inner);
        Ref<GamePlayStatusData> status(
            inner->valueForKey<GamePlayStatusData>(statusID->getString()));
        notifyDeleted(status->getStatusEffectType(), status);
        removeFromInner(inner, statusID->getString());
        // An ID is in one inner dictionary only, and leaving here also avoids going on with an
        // outer walk the delegate may have changed.
        return;
    }
}

bool GamePlayStatusManger::isHaveStatusWithID(String* statusID) const {
    return statusWithID(statusID) != nullptr;
}

GamePlayStatusData* GamePlayStatusManger::statusWithID(String* statusID) const {
    if (!statusID) return nullptr;
    for (const auto& entry : *m_statuses) {
        auto* inner = static_cast<Dictionary*>(entry.second.get());
        if (auto* status = inner->valueForKey<GamePlayStatusData>(statusID->getString())) {
            return status;
        }
    }
    return nullptr;
}

unsigned GamePlayStatusManger::statusCount() const {
    unsigned count = 0;
    for (const auto& entry : *m_statuses) {
        count += static_cast<unsigned>(static_cast<Dictionary*>(entry.second.get())->count());
    }
    return count;
}

unsigned GamePlayStatusManger::statusEffectTypeCount() const {
    unsigned count = 0;
    for (const auto& entry : *m_statuses) {
        // Emptied inner dictionaries remain in the outer one, so they must be left out of the
        // count.
        if (!static_cast<Dictionary*>(entry.second.get())->empty()) ++count;
    }
    return count;
}

bool GamePlayStatusManger::isHaveStatusWithEffectType(StatusEffectType type) const {
    return statusCountWithEffectType(type) > 0;
}

unsigned GamePlayStatusManger::statusCountWithEffectType(StatusEffectType type) const {
    Dictionary* inner = innerFor(type);
    return inner ? static_cast<unsigned>(inner->count()) : 0;
}

Dictionary* GamePlayStatusManger::statusesWithEffectType(StatusEffectType type) const {
    // Hands out the live dictionary, not a copy: later additions and removals show in it, and it
    // must not be walked while statuses are being added or deleted.
    return innerFor(type);
}

void GamePlayStatusManger::clearStatusWithEffectType(StatusEffectType type) {
    Ref<Dictionary> inner(innerFor(type));
    if (!inner) return;
    // Walk a snapshot: the delegate may add or delete statuses while it is told.
    std::vector<Ref<GamePlayStatusData>> snapshot;
    for (const auto& entry : *inner) {
        snapshot.emplace_back(static_cast<GamePlayStatusData*>(entry.second.get()));
    }
    for (const auto& status : snapshot) {
        const std::string& id = status->getStatusID()->getString();
        // Skips a status that the delegate already removed while hearing of an earlier one.
        // Statuses added meanwhile are not in the snapshot and stay.
        if (inner->objectForKey(id) != status.get()) continue;
        notifyDeleted(type, status);
        // Checked once more, as the delegate may have removed this very status during the call.
        if (inner->objectForKey(id) == status.get()) removeFromInner(inner, id);
    }
}

void GamePlayStatusManger::clearAllStatus() {
    std::vector<std::string> keys;
    // Keys are copied because a delegate told of a deletion may add a status of a new effect type,
    // which changes the outer dictionary.
    for (const auto& entry : *m_statuses) keys.push_back(entry.first);
    for (const auto& key : keys) {
        clearStatusWithEffectType(static_cast<StatusEffectType>(String::create(key)->intValue()));
    }
}

// Reaches only the statuses held at this moment; one added later starts running at once.
void GamePlayStatusManger::pauseStatusScheduler() {
    for (const auto& entry : *m_statuses) {
        for (const auto& status : *static_cast<Dictionary*>(entry.second.get())) {
            static_cast<GamePlayStatusData*>(status.second.get())->pauseStatusScheduler();
        }
    }
}

void GamePlayStatusManger::resumeStatusScheduler() {
    for (const auto& entry : *m_statuses) {
        for (const auto& status : *static_cast<Dictionary*>(entry.second.get())) {
            static_cast<GamePlayStatusData*>(status.second.get())->resumeStatusScheduler();
        }
    }
}

void GamePlayStatusManger::onGamePlayStatusTimeOut(GamePlayStatusData* status) {
    // The call comes from the status itself, so it must outlive its removal from the dictionary
    // below.
    Ref<GamePlayStatusData> keep(status);
    StatusEffectType type = status->getStatusEffectType();
    Ref<Dictionary> inner(innerFor(type));
    if (!inner) return;
    const std::string& id = status->getStatusID()->getString();
    // A status no longer listed under its ID is ignored, so its end isn't reported twice.
    if (inner->objectForKey(id) != status) return;
    notifyDeleted(type, status);
    if (inner->objectForKey(id) == status) removeFromInner(inner, id);
}

void GamePlayStatusManger::writeDriverState(engine::JsonWriter& json) const {
    json.key("statuses").beginArray();
    // The fixed list sets the order of the output by effect; statuses of other effect types are
    // not written.
    for (StatusEffectType type : {StatusEffectTypeMultipleScore, StatusEffectTypeSlowGrowth,
                                  StatusEffectTypeAutoCard, StatusEffectTypeLongMature}) {
        engine::Dictionary* statuses = statusesWithEffectType(type);
        if (!statuses) continue;
        for (const auto& entry : *statuses) {
            const auto* status = dynamic_cast<const GamePlayStatusData*>(entry.second.get());
            if (!status) continue;
            json.beginObject();
            json.key("statusTypeID").value(status->getStatusTypeID()->getString());
            json.key("effectType").value(static_cast<int>(type));
            json.key("remainTime").value(status->getStatusRemainTime());
            json.endObject();
        }
    }
    json.endArray();
}
