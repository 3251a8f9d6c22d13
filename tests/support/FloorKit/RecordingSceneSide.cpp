/*
 * Stands in for the scenes' side in tests by turning requests into log lines and kept state. A
 * request is usually written to the shared call log first and then applied to the fade, the layer
 * stack or the window list under the side's own mutex, so a refused push or a failed window still
 * leaves its line. Names built when a layer is made are what the log shows once that layer is
 * pushed. The failure switches are read at the moment of a call, so a test sets them beforehand.
 * Windows log nothing themselves; tests read their fields and run the selected entry's callback
 * through `decide`.
 */
#include "tests/support/FloorKit/RecordingSceneSide.h"

#include <algorithm>
#include <cstdio>

namespace Fenmoor::Test {

std::string toLogText(const std::u16string& text) {
    std::string narrow;
    for (const char16_t unit : text) {
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return narrow;
}

std::string toLogNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// --- window ---

bool CRecordingGeneralWindow::initialize(std::shared_ptr<Tavrin::FontLib::TvFontRenderer> renderer) {
    // Tested before `initialized`, so turning the switch on also makes a repeated call fail on a
    // window that is already initialized.
    if (failInitialize) {
        return false;
    }
    // A repeated call succeeds but keeps the renderer of the first one.
    if (!initialized) {
        initialized = true;
        fontRenderer = std::move(renderer);
    }
    return true;
}

// Each side is raised to at least 128 on its own: asking for 100 by 300 gives 128 by 300.
void CRecordingGeneralWindow::setWindowSize(float newWidth, float newHeight) {
    width = std::max(newWidth, 128.0f);
    height = std::max(newHeight, 128.0f);
}

// Builds a list item around the plain callback so that `getListItem` works for entries added
// either way. The item's callback drops its item argument and passes on the index alone. With no
// callback given, both stay empty and `decide` does nothing for the entry.
void CRecordingGeneralWindow::addListItemEx(const std::u16string& itemText, ListCallback callback,
                                            intptr_t value) {
    auto item = std::make_shared<IGeneralWindow::CListItem>();
    item->text = itemText;
    item->value = value;
    if (callback) {
        item->callback = [callback](IGeneralWindow::CListItem&, int32_t index) { callback(index); };
    }
    items.push_back({itemText, std::move(callback), value, std::move(item)});
}

// The reverse of `addListItemEx`: the item's own callback is wrapped to take just an index, so
// `decide` can treat both kinds of entry alike. A null item is ignored. Text and value are copied
// now, so later changes to the item do not show in the recorded entry.
void CRecordingGeneralWindow::addListItem(std::shared_ptr<IGeneralWindow::CListItem> item) {
    if (!item) {
        return;
    }
    ListCallback callback;
    if (item->callback) {
        // Looks the callback up in the item when it runs, so a callback replaced after adding is
        // the one called.
        callback = [entry = item.get()](int32_t index) { entry->callback(*entry, index); };
    }
    items.push_back({item->text, std::move(callback), item->value, item});
}

std::shared_ptr<IGeneralWindow::CListItem> CRecordingGeneralWindow::getListItem(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(items.size())) {
        return nullptr;
    }
    return items[static_cast<size_t>(index)].item;
}

// Keeps indices in the order they were first added and ignores repeats: adding 3, 1, 3 leaves 3,
// 1. The index is not checked against the list.
void CRecordingGeneralWindow::addMultiSelectedItemIndex(int32_t index) {
    if (std::find(multiSelected.begin(), multiSelected.end(), index) == multiSelected.end()) {
        multiSelected.push_back(index);
    }
}

// Only the upper end is checked. A negative index is accepted and leaves nothing for `decide` to
// run; an index past the end returns false and keeps the old selection.
bool CRecordingGeneralWindow::setSelectItemIndex(int32_t index) {
    if (index >= static_cast<int32_t>(items.size())) {
        return false;
    }
    selectedIndex = index;
    return true;
}

void CRecordingGeneralWindow::decide() {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int32_t>(items.size())) {
        return;
    }
    // The callback may change the list; it gets its own copy.
    const ListCallback callback = items[static_cast<size_t>(selectedIndex)].callback;
    if (callback) {
        callback(selectedIndex);
    }
}

// --- scene side ---

void CRecordingSceneSide::CCallLog::add(std::string line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(std::move(line));
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
std::vector<std::string> CRecordingSceneSide::CCallLog::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void CRecordingSceneSide::CCallLog::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

void CRecordingSceneSide::record(std::string line) {
    m_log->add(std::move(line));
}

void CRecordingSceneSide::startFade(int32_t type, float seconds) {
    record("startFade " + std::to_string(type) + " " + toLogNumber(seconds));
    // Taken after `record` has returned, so the log's mutex and this one are not held together
    // here.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fadeActive = true;
    // Each start goes back to black, so a caller wanting white has to call `setFadeColorType`
    // after `startFade`, not before.
    m_fadeColorType = FadeColor_Black;
}

bool CRecordingSceneSide::isFadeActive() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fadeActive;
}

int32_t CRecordingSceneSide::getFadeColorType() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fadeColorType;
}

void CRecordingSceneSide::setFadeColorType(int32_t colorType) {
    record("setFadeColorType " + std::to_string(colorType));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Any other value is logged but leaves the current colour as it was.
    if (colorType == FadeColor_White || colorType == FadeColor_Black) {
        m_fadeColorType = colorType;
    }
}

void CRecordingSceneSide::setFadeRange(float from, float to) {
    record("setFadeRange " + toLogNumber(from) + " " + toLogNumber(to));
}

void CRecordingSceneSide::clearLayers() {
    record("clearLayers");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_layers.clear();
}

// The name is worked out before the lock because it needs nothing but the layer itself. A null
// layer fails both casts and keeps "(null)". The line is logged before the refusal check, so the
// log shows attempts, while `layers` shows what was accepted.
bool CRecordingSceneSide::pushLayer(std::shared_ptr<ISceneLayer> layer) {
    std::string name = "(null)";
    if (auto* made = dynamic_cast<CLayer*>(layer.get())) {
        name = made->name;
    } else if (dynamic_cast<CPlayerLayer*>(layer.get()) != nullptr) {
        name = "PlayerLayer";
    } else if (layer) {
        name = "(foreign)";
    }
    record("pushLayer " + name);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!layer || m_refusePushes) {
        return false;
    }
    m_layers.push_back(std::move(layer));
    return true;
}

std::shared_ptr<ISceneLayer> CRecordingSceneSide::createEventLayer() {
    return std::make_shared<CLayer>("EventLayer");
}

std::shared_ptr<ISceneLayer> CRecordingSceneSide::createAdventureLayer(const std::u16string& scriptPath,
                                                                       void* first, void* second) {
    char pointers[64];
    // The pointers become part of the layer's name, so a test can see which ones were passed. How
    // `%p` looks depends on the platform, so expected text is best formatted the same way.
    std::snprintf(pointers, sizeof pointers, " %p %p", first, second);
    return std::make_shared<CLayer>("AdventureLayer " + toLogText(scriptPath) + pointers);
}

std::shared_ptr<ISceneLayer> CRecordingSceneSide::createItemMenuLayer(const std::u16string& scriptPath) {
    return std::make_shared<CLayer>("ItemMenuLayer " + toLogText(scriptPath));
}

std::shared_ptr<Actor::IPlayerLayerLink> CRecordingSceneSide::createPlayerLayer(Dungeon::CDungeon& dungeon,
                                                                                Actor::CActor& player) {
    return std::make_shared<CPlayerLayer>(m_log, dungeon, player);
}

std::shared_ptr<IGeneralWindow> CRecordingSceneSide::createGeneralWindow(int32_t frameStyle) {
    record("createGeneralWindow " + std::to_string(frameStyle));
    std::lock_guard<std::mutex> lock(m_mutex);
    // The request is already logged here, but a window that fails this way is not added to
    // `m_windows`.
    if (m_failWindows) {
        return nullptr;
    }
    auto window = std::make_shared<CRecordingGeneralWindow>(frameStyle);
    // Copied into the window when it is made; changing the switch later does not affect windows
    // that already exist. A test can still set the field on a single window.
    window->failInitialize = m_failWindowInitialize;
    // The side shares ownership, so a test can inspect a window after its owner has let go of it.
    m_windows.push_back(window);
    return window;
}

std::vector<std::string> CRecordingSceneSide::calls() const {
    return m_log->lines();
}

void CRecordingSceneSide::clearCalls() {
    m_log->clear();
}

// Logs nothing and leaves the fade colour alone.
void CRecordingSceneSide::setFadeActive(bool active) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fadeActive = active;
}

std::vector<std::string> CRecordingSceneSide::layers() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& layer : m_layers) {
        auto* made = dynamic_cast<const CLayer*>(layer.get());
        names.push_back(made != nullptr ? made->name : "PlayerLayer");
    }
    return names;
}

std::vector<std::shared_ptr<ISceneLayer>> CRecordingSceneSide::layerObjects() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_layers;
}

std::vector<std::shared_ptr<CRecordingGeneralWindow>> CRecordingSceneSide::windows() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_windows;
}

void CRecordingSceneSide::setFailWindows(bool fail) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failWindows = fail;
}

void CRecordingSceneSide::setFailWindowInitialize(bool fail) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failWindowInitialize = fail;
}

void CRecordingSceneSide::setRefusePushes(bool refuse) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusePushes = refuse;
}

void CRecordingSceneSide::CEffects::update(float dt) {
    m_log->add("effects.update " + toLogNumber(dt));
}

// Logs the number of arguments, not their values.
uint32_t CRecordingSceneSide::CEffects::addScriptingEffect(const std::u16string& scriptPath,
                                                           const std::vector<CScriptValue>& arguments) {
    m_log->add("addScriptingEffect " + toLogText(scriptPath) + " " + std::to_string(arguments.size()));
    // Popups draw from the same counter, so IDs are shared across both kinds within one list: an
    // effect, a popup and an effect get 1, 2 and 3. Each list counts from 1 for itself.
    return m_nextID++;
}

uint32_t CRecordingSceneSide::CEffects::addPopupText(uint32_t actorUniqueID, const std::u16string& text) {
    m_log->add("effects.popup " + std::to_string(actorUniqueID) + " " + toLogText(text));
    return m_nextID++;
}

} // namespace Fenmoor::Test
