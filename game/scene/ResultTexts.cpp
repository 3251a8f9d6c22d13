// The texts of the result screen's two windows.
#include "engine/system/Format.h"
#include "game/scene/Result.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Fenmoor::Scene {

using Tavrin::Utility::format;

namespace {

// The first slot takes the player's name and the second the floor's name. makeOutcomeText puts the
// floor number and the closing particle straight after it.
constexpr const char16_t* kHead = u"<0:COLOR>%s</COLOR>は<3:COLOR>%s</COLOR>";
constexpr const char16_t* kFloor = u"<1:COLOR>%d</COLOR>";
constexpr const char16_t* kGaveUp = u"調査を断念した！";
// makeDetailsText fills the slots strictly in order, so a change here needs the same change in its
// argument list. The bare %s%s%s is the play time's label, value and line break; all three are
// empty for an untimed record, which leaves no blank line.
constexpr const char16_t* kDetails =
    u"レベル<#180.0:POSX><1:COLOR>%d</COLOR><#360.0:POSX>経験値<#460.0:POSX><1:COLOR>%d</COLOR>\n"
    u"ＨＰ<#180.0:POSX><1:COLOR>%d</COLOR><#360.0:POSX>ちから<#460.0:POSX><1:COLOR>%d/%d</COLOR>\n"
    u"所持金<#180.0:POSX><1:COLOR>%d</COLOR><#360.0:POSX>スコア<#460.0:POSX><1:COLOR>%d</COLOR>\n"
    u"%s%s%s"
    u"武器<#100.0:POSX>%s\n<#100.0:POSX>%s\n"
    u"防具<#100.0:POSX>%s\n<#100.0:POSX>%s\n"
    u"お守り<#100.0:POSX>%s\n<#100.0:POSX>%s\n";

// A stored float as a whole number, truncated toward zero; a record from a file may hold any
// bits, so NaN reads as 0 and values beyond the 32-bit range are held at its ends.
int32_t wholeNumber(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The clamp runs in double because it holds both 32-bit limits exactly; as a float the upper
    // limit would round up to 2147483648 and overflow the cast. A value of 3.0e9 gives 2147483647,
    // and -2.7 gives -2.
    const double clamped = std::clamp<double>(std::trunc(value), std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(clamped);
}

// Where a line starts so that it is centred: 385 - 15 per character without its markup.
int32_t centredX(std::u16string_view line) {
    // Ten visible characters start at 385 - 15 * 10 = 235. The tags have to be stripped first, or
    // their letters would push the line to the left.
    return CResult::kCentreX -
           CResult::kHalfCharWidth * static_cast<int32_t>(CResult::stripTags(line).size());
}

// The second line of a failed run: the scripts' cause, else what felled the player, else the
// run was given up.
std::u16string failedLine(const CResultInfo& record) {
    // The scripts' cause wins even when the dead flag is not set.
    std::u16string line = record.causeText.str();
    if (line.empty() && record.dead != 0) {
        // A source that bears the player's own name counts as no outside source, so the line then
        // names only the effect, or hunger when there is no effect name either.
        if (!record.damageSourceName.empty() && record.damageSourceName.view() != record.playerName.view()) {
            line = u"<0:COLOR>" + record.damageSourceName.str() + u"</COLOR>の" +
                   (record.damageName.empty() ? std::u16string(u"攻撃") : record.damageName.str());
        } else {
            line =
                record.damageName.empty() ? std::u16string(u"腹ぺこ") : record.damageName.str() + u"の効果";
        }
        // Both branches above get this ending, so each must leave a phrase it can follow.
        line += u"で倒れた。";
    }
    return line.empty() ? std::u16string(kGaveUp) : line;
}

} // namespace

std::u16string CResult::stripTags(std::u16string_view text) {
    std::u16string stripped;
    stripped.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
            const size_t close = text.find(u'>', i + 1);
            // A "<" that is never closed and an empty "<>" are kept as plain text.
            // "<0:COLOR>ab</COLOR>" becomes "ab", while "a<b" stays whole.
            if (close != std::u16string_view::npos && close > i + 1) {
                i = close + 1;
                continue;
            }
        }
        stripped += text[i];
        ++i;
    }
    return stripped;
}

std::u16string CResult::formatElapsed(float seconds) {
    // 3725.9 seconds become 3725, which gives 1 hour, 125 / 60 = 2 minutes and 3725 - 60 * 62 = 5
    // seconds: "01:02:05". The hours do not wrap at 24.
    const int32_t t = wholeNumber(seconds);
    const int32_t hours = t / 3600;
    const int32_t minutes = (t - 3600 * hours) / 60;
    const int32_t rest = t - 60 * (t / 60);
    return format(u"%02d:%02d:%02d", hours, minutes, rest);
}

// A full text replaces everything else. Otherwise the flags are tested in the order retired,
// returned, cleared, and the first one set decides; a record with none of them set is a failed
// run.
std::u16string CResult::makeOutcomeText(const CResultInfo& record) {
    if (!record.fullText.empty()) {
        return format(u"<#%d:POSX>%s", centredX(record.fullText.view()), record.fullText.view());
    }
    const std::u16string head = format(kHead, record.playerName.view(), record.lastFloorName.view());
    // A floor number of 0 or below adds nothing, so the floor's name stands alone.
    const std::u16string floor =
        record.lastFloorNumber > 0 ? format(kFloor, record.lastFloorNumber) + u"F" : u"";
    std::u16string first;
    std::u16string second;
    if (record.retired != 0) {
        first = head + floor + u"にて、";
        second = kGaveUp;
    } else if (record.returned != 0) {
        first = head + floor + u"より、";
        second = u"帰還した！";
    } else if (record.cleared != 0) {
        // The cleared line is built by hand because it carries no floor number, even when the
        // record has one.
        first = u"<0:COLOR>" + record.playerName.str() + u"</COLOR>は<3:COLOR>" + record.lastFloorName.str() +
                u"</COLOR>を";
        second = u"無事にクリアした！";
    } else {
        first = head + floor + u"にて、";
        second = failedLine(record);
    }
    // Each line gets its own start from its own visible length, digits of the floor number
    // included, so the two are centred independently.
    return format(u"<#%d:POSX>%s\n<#%d:POSX>%s", centredX(first), first, centredX(second), second);
}

std::u16string CResult::makeDetailsText(const CResultInfo& record) {
    // Zero, negative and NaN times all fail this test and drop the row; 0.5 seconds passes and
    // shows as 00:00:00.
    const bool timed = record.elapsedSeconds > 0.0f;
    const Actor::CActorStatus& status = record.status;
    return format(kDetails, status.getLevel(), status.getEXP(), wholeNumber(status.getMaxLife()),
                  status.getForce(), status.getMaxForce(), record.money, record.score,
                  timed ? u"経過時間<#180.0:POSX>" : u"", timed ? formatElapsed(record.elapsedSeconds) : u"",
                  timed ? u"\n" : u"", record.weaponName.view(), record.weaponSigns.view(),
                  record.shieldName.view(), record.shieldSigns.view(), record.amuletName.view(),
                  record.amuletSigns.view());
}

} // namespace Fenmoor::Scene
