#pragma once

#include <mutex>
#include <unordered_set>

namespace Tavrin::System {

// The objects of one kind that exist right now. A class that hands raw pointers to scripts
// adds itself when it is constructed and removes itself when it is destroyed, so a pointer
// coming back from a script can be checked before it is used: a freed object is refused
// wherever it turns up, and one that the game owns passes wherever it is still alive. Safe
// from any thread.
template <typename T> class TvLiveObjects {
public:
    static void add(const T* object) {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.objects.insert(object);
    }
    static void remove(const T* object) {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.objects.erase(object);
    }
    // False for null.
    static bool isLive(const void* object) {
        if (object == nullptr) {
            return false;
        }
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        return r.objects.count(static_cast<const T*>(object)) != 0;
    }
    static size_t count() {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        return r.objects.size();
    }

private:
    struct Registry {
        std::mutex mutex;
        std::unordered_set<const T*> objects;
    };
    // Never destroyed: objects that die during exit still find it.
    static Registry& registry() {
        static Registry* r = new Registry();
        return *r;
    }
};

} // namespace Tavrin::System
