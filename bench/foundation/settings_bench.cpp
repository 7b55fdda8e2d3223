// Reading settings by id from a realistic qx.ini: every named key of the table under its
// section, plus the two radio sections, about 600 keys in 80 sections.
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "platform/ini_store.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds a settings file in a scratch folder from the program's own name table, then times reads
// and writes by id against it. The fixture is created once, on first use, and the benchmarks share
// it. Its settings list holds the id pairs that were written under named sections, and the two
// read benchmarks walk that list in a circle, so it must not be empty.
struct Fixture {
    std::string folder;
    std::vector<std::pair<unsigned, unsigned>> settings; // section id, key id

    Fixture()
    {
        std::string pattern = qxbench::scratchBase() + "/qxbench-XXXXXX";
        folder = ::mkdtemp(pattern.data());
        SETTINGS_initNames();
        QxApp().SetIniPath(folder + "/qx.ini");
        std::string text;
        // Section ids are the multiples of 100 and a section's keys are the 99 ids after it; ids
        // without a name are skipped.
        for (unsigned section = 0; section < 10000; section += 100) {
            const char* sectionName = SETTINGS_getName(section);
            if (!sectionName)
                continue;
            text += std::string("[") + sectionName + "]\n";
            for (unsigned key = section + 1; key < section + 100; ++key)
                if (const char* keyName = SETTINGS_getName(key)) {
                    // The value is a number followed by text, so one file serves number and string
                    // reads: key 2701 gives 18907 % 1000, "907 some text".
                    text += std::string(keyName) + "=" + std::to_string(key * 7 % 1000) + " some text\n";
                    settings.emplace_back(section, key);
                }
            text += "\n";
        }
        // These sections make the file longer but are not put in settings, so they are not read by
        // id. Every id from 2701 to 2734 must have a name, as a std::string cannot be made from
        // null.
        for (int radio = 1; radio <= 2; ++radio) {
            text += "[RADIO" + std::to_string(radio) + "]\n";
            for (unsigned key = 2701; key < 2735; ++key)
                text += std::string(SETTINGS_getName(key)) + "=1\n";
        }
        FILE* f = std::fopen(QxApp().GetIniPath().c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_Read10000SettingsById(benchmark::State& state)
{
    auto& f = fixture();
    std::string text;
    int number = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < 10000; ++i) {
            // Wraps around the list; with 600 keys, 10,000 reads pass over it more than 16 times.
            // Odd reads ask for a number, even ones for a string.
            const auto& [section, key] = f.settings[i % f.settings.size()];
            if (i & 1)
                QxApp().GetSettingInt(section, key, 0, number);
            else
                QxApp().GetSettingString(section, key, "", text);
        }
        benchmark::DoNotOptimize(number);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Read10000SettingsById)->Unit(benchmark::kMillisecond);

// The same file parsed afresh on every read: what the cache saves.
void BM_ReadSettingUncached(benchmark::State& state)
{
    auto& f = fixture();
    std::string text;
    size_t i = 0;
    for (auto _ : state) {
        // Clearing lies inside the timed loop, so its own cost is part of the result.
        platform::clearProfileCache();
        const auto& [section, key] = f.settings[i++ % f.settings.size()];
        QxApp().GetSettingString(section, key, "", text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadSettingUncached)->Unit(benchmark::kMicrosecond);

void BM_WriteSetting(benchmark::State& state)
{
    // Called for its effect: it points the program at the scratch file, which matters when this
    // benchmark runs alone.
    fixture();
    int value = 0;
    // The value changes on every write, so no write merely repeats the one before.
    for (auto _ : state)
        QxApp().WriteSettingInt(SECTION_Options, KEY_Options_CwWeight, value++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteSetting)->Unit(benchmark::kMicrosecond);

} // namespace
