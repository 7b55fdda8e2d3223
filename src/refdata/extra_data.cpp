#include "refdata/extra_data.h"
#include "platform/hook_default.h"

#include "foundation/file_utils.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/text_utils.h"
#include "log/store/qso_record.h"
#include "platform/atomic_file.h"
#include "refdata/binary_reader.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr size_t kExtraLineLength = 1023;
constexpr size_t kExtraKeyLength = 15;
constexpr size_t kExtraValueLength = 79;
constexpr const char* kExtraDelimiters = " =\t";

struct ExtraSet {
    std::vector<std::unique_ptr<CExtraData>> files;
    std::vector<tagEXTRAINFO_RESULT> results;
};

// Guards the set: the keyers look values up on their own threads.
std::mutex g_extraLock;
std::unique_ptr<ExtraSet> g_extraSet;
// The rest is the user-interface thread's.
std::string g_extraListPath;
std::string g_extraLastCall;
tagQSO_v4* noCurrentQso() { return nullptr; }
tagQSO_v4* (*g_currentQso)() = &noCurrentQso;
std::atomic<int> g_extraAutomaticRefresh{0};

std::string extraKey(const std::string& text)
{
    std::string key = text.substr(0, kExtraKeyLength);
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// A line as the program reads it: at most 1,023 characters, made Windows-1252 when the
// file is UTF-8.
std::string extraLine(const char* data, size_t length, bool utf8)
{
    length = std::min(length, kExtraLineLength);
    if (!utf8)
        return std::string(data, length);
    char buffer[kExtraLineLength + 1];
    std::memcpy(buffer, data, length);
    buffer[length] = '\0';
    TOOLS_utf8ToAnsi(buffer, int(sizeof buffer));
    return buffer;
}

void trimExtraBlanks(std::string& text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
}

const std::string& extraNotFoundText()
{
    static const std::string text = [] {
        std::string t = "<< " + APP_string(58492, "Extra data file not found !") + " >>";
        return t.substr(0, kExtraValueLength);
    }();
    return text;
}

int extraLookupIn(const ExtraSet* set, const std::string& callsign, std::string& value, int index)
{
    value.clear();
    if (!set || index < 0 || size_t(index) >= set->files.size())
        return 0;
    return set->files[size_t(index)]->Lookup(callsign, value);
}

std::vector<std::string> readExtraListFile(const std::string& path)
{
    std::vector<std::string> paths;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == '!')
            continue;
        paths.push_back(line);
    }
    return paths;
}

} // namespace

int CExtraData::Load(const std::string& name, int fromListFile)
{
    m_fromListFile = fromListFile ? 1 : 0;
    m_path = fromListFile ? name : QxSettings().GetExtraPath() + name;
    m_title = name;
    m_variable.clear();
    m_index.clear();
    std::string bytes;
    if (!REFDATA_readWholeFile(m_path, bytes))
        return 1;
    size_t pos = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_utf8 = 1;
        pos = 3;
    } else {
        m_utf8 = TOOLS_isUtf8(bytes.data(), int(std::min(bytes.size(), size_t(INT32_MAX))));
    }
    bool titled = false;
    while (pos < bytes.size()) {
        const size_t start = pos;
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        pos = end;
        if (pos < bytes.size())
            pos += bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n' ? 2 : 1;
        if (end == start)
            continue;
        const std::string line = extraLine(bytes.data() + start, end - start, m_utf8 != 0);
        if (line.empty())
            continue;
        if (line[0] == '#' || line[0] == '!') {
            if (const size_t t = line.find("# TITLE "); t != std::string::npos) {
                m_title = line.substr(t + 8);
                titled = true;
            } else if (const size_t v = line.find("# VARIABLE "); v != std::string::npos) {
                size_t w = v + 11;
                while (w < line.size() && line[w] == ' ')
                    ++w;
                const std::string word = line.substr(w, line.find_first_of(" \r\n", w) - w);
                if (!word.empty() && word[0] == '$')
                    m_variable = word;
            }
            continue;
        }
        const size_t d = line.find_first_of(kExtraDelimiters);
        if (d == std::string::npos || d == 0 || d + 1 >= line.size())
            continue;
        const std::string key = extraKey(line.substr(0, d));
        const std::string value = line.substr(d + 1);
        if (key == "TITLE") {
            m_title = value;
            titled = true;
        } else if (key == "VARIABLE") {
            if (value[0] == '$')
                m_variable = value;
        } else {
            m_index[key] = start;
        }
    }
    if (!titled)
        m_title = name;
    trimExtraBlanks(m_title);
    trimExtraBlanks(m_variable);
    return 0;
}

int CExtraData::Lookup(const std::string& key, std::string& out) const
{
    out.clear();
    if (key.empty())
        return 0;
    const auto it = m_index.find(extraKey(key));
    if (it == m_index.end())
        return 0;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[kExtraLineLength];
    const ssize_t got = fd >= 0 ? ::pread(fd, buffer, sizeof buffer, off_t(it->second)) : -1;
    if (fd >= 0)
        ::close(fd);
    if (got < 0) {
        out = extraNotFoundText();
        return 1;
    }
    size_t length = 0;
    while (length < size_t(got) && buffer[length] != '\r' && buffer[length] != '\n')
        ++length;
    const std::string line = extraLine(buffer, length, m_utf8 != 0);
    size_t at = line.find_first_of(kExtraDelimiters);
    if (at == std::string::npos)
        return 0;
    ++at;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    out = line.substr(at, kExtraValueLength);
    return 0;
}

void EXTRAINFO_load(const char* logPath)
{
    auto set = std::make_unique<ExtraSet>();
    for (int n = 0; n < EXTRAINFO_MAX_SETTINGS_FILES; ++n) {
        std::string name;
        const std::string key = "File" + std::to_string(n);
        QxSettings().GetSettingStringByName("ExtraInfo", key.c_str(), "", name);
        if (name.empty())
            break;
        auto file = std::make_unique<CExtraData>();
        if (file->Load(name, 0) == 0)
            set->files.push_back(std::move(file));
    }
    if (logPath) {
        g_extraListPath = logPath;
        TOOLS_truncateExtension(g_extraListPath);
        g_extraListPath += "xdl";
    }
    if (!g_extraListPath.empty()) {
        for (const std::string& path : readExtraListFile(g_extraListPath)) {
            auto file = std::make_unique<CExtraData>();
            if (file->Load(path, 1) == 0)
                set->files.push_back(std::move(file));
        }
    }
    int automatic = 0;
    QxSettings().GetSettingBool(SECTION_ExtraInfo, KEY_ExtraInfo_AutomaticRefresh, 0, automatic);
    g_extraAutomaticRefresh = automatic;
    set->results.resize(set->files.size());
    g_extraLastCall.clear();
    {
        std::lock_guard lock(g_extraLock);
        g_extraSet.swap(set);
    }
    // The old set, if any, goes here, where no look-up can reach it any more.
}

void EXTRAINFO_free()
{
    std::unique_ptr<ExtraSet> old;
    {
        std::lock_guard lock(g_extraLock);
        old.swap(g_extraSet);
    }
    g_extraLastCall.clear();
}

int EXTRAINFO_getFileCount()
{
    std::lock_guard lock(g_extraLock);
    return g_extraSet ? int(g_extraSet->files.size()) : 0;
}

namespace {
template <typename F>
auto extraFileMember(int index, F get) -> decltype(get(std::declval<const CExtraData&>()))
{
    std::lock_guard lock(g_extraLock);
    if (!g_extraSet || index < 0 || size_t(index) >= g_extraSet->files.size())
        return {};
    return get(*g_extraSet->files[size_t(index)]);
}
} // namespace

std::string EXTRAINFO_getTitle(int index)
{
    return extraFileMember(index, [](const CExtraData& d) { return d.GetTitle(); });
}

std::string EXTRAINFO_getVariable(int index)
{
    return extraFileMember(index, [](const CExtraData& d) { return d.GetVariable(); });
}

std::string EXTRAINFO_getPath(int index)
{
    return extraFileMember(index, [](const CExtraData& d) { return d.GetPath(); });
}

int EXTRAINFO_isFromListFile(int index)
{
    return extraFileMember(index, [](const CExtraData& d) { return d.IsFromListFile(); });
}

const tagEXTRAINFO_RESULT* EXTRAINFO_getResult(int index)
{
    std::lock_guard lock(g_extraLock);
    if (!g_extraSet || index < 0 || size_t(index) >= g_extraSet->results.size())
        return nullptr;
    return &g_extraSet->results[size_t(index)];
}

std::string EXTRAINFO_getLastCallsign() { return g_extraLastCall; }

std::string EXTRAINFO_getListFilePath() { return g_extraListPath; }

int EXTRAINFO_lookup(const std::string& callsign, std::string& value, int index)
{
    std::lock_guard lock(g_extraLock);
    return extraLookupIn(g_extraSet.get(), callsign, value, index);
}

int EXTRAINFO_findVariable(const std::string& token)
{
    std::lock_guard lock(g_extraLock);
    if (!g_extraSet)
        return -1;
    for (int i = int(g_extraSet->files.size()) - 1; i >= 0; --i) {
        const std::string& variable = g_extraSet->files[size_t(i)]->GetVariable();
        if (!variable.empty() && strcasecmp(variable.c_str(), token.c_str()) == 0)
            return i;
    }
    return -1;
}

void EXTRAINFO_setCurrentQsoHook(tagQSO_v4* (*currentQso)()) { HOOK_install(g_currentQso, currentQso, &noCurrentQso); }

void EXTRAINFO_refresh()
{
    const tagQSO_v4* q = g_currentQso();
    const std::string call = q ? std::string(q->szLoggedCall, strnlen(q->szLoggedCall, sizeof q->szLoggedCall)) : "";
    if (call == g_extraLastCall)
        return;
    g_extraLastCall = call;
    std::lock_guard lock(g_extraLock);
    if (!g_extraSet)
        return;
    for (int i = int(g_extraSet->files.size()) - 1; i >= 0; --i) {
        tagEXTRAINFO_RESULT& result = g_extraSet->results[size_t(i)];
        std::string text;
        result.nError = extraLookupIn(g_extraSet.get(), call, text, i);
        result.text = text;
    }
}

int EXTRAINFO_getAutomaticRefresh() { return g_extraAutomaticRefresh; }

void EXTRAINFO_setAutomaticRefresh(int flag)
{
    g_extraAutomaticRefresh = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_ExtraInfo, KEY_ExtraInfo_AutomaticRefresh, flag ? 1 : 0);
}

std::string EXTRAINFO_formatListFile(const std::vector<std::string>& paths)
{
    std::string text = "#\n# Extra data files list generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION " +
                       std::to_string(EXTRAINFO_LIST_VERSION) + "\n#\n";
    for (const std::string& path : paths)
        text += path + "\n";
    return text;
}

bool EXTRAINFO_writeListFile(const std::string& path, const std::vector<std::string>& paths)
{
    return platform::writeFileAtomically(path, EXTRAINFO_formatListFile(paths));
}
