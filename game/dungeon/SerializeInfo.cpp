/*
 * Keeps lists of id and object pairs for actors, items and landforms, and searches them both ways,
 * from id to object and from object to id. The add methods append without looking for an earlier
 * entry with the same id.
 */
#include "game/dungeon/SerializeInfo.h"

#include "game/actor/Actor.h"
#include "game/dungeon/Landform.h"
#include "game/item/Item.h"

namespace Fenmoor::Dungeon::Serialize {

namespace {

template <typename Table> auto findIn(const Table& table, uint32_t id) {
    for (const auto& [key, object] : table) {
        if (key == id) {
            return object;
        }
    }
    // An empty pointer, which findCellObject takes as the sign to try the next table.
    return typename Table::value_type::second_type();
}

template <typename Table> uint32_t idIn(const Table& table, const CCellObject* object) {
    for (const auto& [key, held] : table) {
        if (held.get() == object) {
            return key;
        }
    }
    return 0;
}

} // namespace

void CSerializeInfo::addActor(uint32_t id, std::shared_ptr<Actor::CActor> actor) {
    m_actors.emplace_back(id, std::move(actor));
}

void CSerializeInfo::addItem(uint32_t id, std::shared_ptr<Item::CItem> item) {
    m_items.emplace_back(id, std::move(item));
}

void CSerializeInfo::addLandform(uint32_t id, std::shared_ptr<CLandform> landform) {
    m_landforms.emplace_back(id, std::move(landform));
}

std::shared_ptr<Actor::CActor> CSerializeInfo::findActor(uint32_t id) const {
    return findIn(m_actors, id);
}

std::shared_ptr<Item::CItem> CSerializeInfo::findItem(uint32_t id) const {
    return findIn(m_items, id);
}

std::shared_ptr<CLandform> CSerializeInfo::findLandform(uint32_t id) const {
    return findIn(m_landforms, id);
}

CCellObject* CSerializeInfo::findCellObject(uint32_t id) const {
    // The raw pointer outlives the local shared_ptr because the table entry holds its own
    // reference.
    if (auto actor = findActor(id)) {
        return actor.get();
    }
    if (auto item = findItem(id)) {
        return item.get();
    }
    if (auto landform = findLandform(id)) {
        return landform.get();
    }
    return nullptr;
}

uint32_t CSerializeInfo::getObjectId(const CCellObject* object) const {
    // Without this test a null object would match an entry that holds an empty pointer and get its
    // id.
    if (object == nullptr) {
        return 0;
    }
    if (const uint32_t id = idIn(m_actors, object)) {
        return id;
    }
    if (const uint32_t id = idIn(m_items, object)) {
        return id;
    }
    return idIn(m_landforms, object);
}

} // namespace Fenmoor::Dungeon::Serialize
