// The layers of the source tree: which folder may include which, curses in
// one unit only, and no unit reaching back to itself through its includes.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SOURCE_ROOT = fs::path(DECOSIM_SOURCE_DIR) / "src";

// A unit is a header and its source: "model/limits" for model/limits.h and .cpp.
using Includes = std::map<std::string, std::set<std::string>>;

// The header and the source of one unit give the same key: src/model/limits.h and
// src/model/limits.cpp both become "model/limits". The generic form keeps '/' as the separator on
// every platform, which folder_of relies on.
std::string unit_of(const fs::path& file)
{
    fs::path relative = fs::relative(file, SOURCE_ROOT);
    relative.replace_extension();
    return relative.generic_string();
}

std::string folder_of(const std::string& unit)
{
    // Only the first slash counts, so a unit in a nested folder belongs to its top folder. A unit
    // directly under src has no slash and falls in "main".
    const auto slash = unit.find('/');
    return slash == std::string::npos ? "main" : unit.substr(0, slash);
}

// The project includes of every unit, and the files that include curses.
Includes project_includes(std::vector<std::string>& curses_users)
{
    // The capture drops ".h", so it compares directly with unit_of as long as includes are written
    // relative to src. The search is over plain text, so an include inside a comment counts too.
    const std::regex project_include(R"(#include\s+"([^"]+)\.h")");
    const std::regex curses_include(R"(#include\s+<n?curses\.h>)");
    Includes includes;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_ROOT)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string contents = text.str();
        const std::string unit = unit_of(entry.path());
        // Creates the entry even for a unit that includes nothing, so that its folder is still
        // checked and it counts towards the size.
        includes[unit];
        // The iterator refers to contents and the regex without copying them, so both must outlive
        // the loop. A source including its own header is skipped, or it would count as a cycle.
        for (std::sregex_iterator it(contents.begin(), contents.end(), project_include), end; it != end; ++it)
            if ((*it)[1] != unit)
                includes[unit].insert((*it)[1]);
        if (std::regex_search(contents, curses_include))
            curses_users.push_back(fs::relative(entry.path(), SOURCE_ROOT).generic_string());
    }
    return includes;
}

// A path of includes from a unit back to itself, or empty.
std::vector<std::string> include_cycle(const Includes& includes)
{
    // A unit not yet seen reads as 0, because operator[] inserts a zero.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        const auto found = includes.find(unit);
        if (found != includes.end())
            for (const std::string& next : found->second) {
                if (!cycle.empty())
                    break;
                // Meeting a unit still on the path closes a cycle, which is the path from that
                // unit onward: with a, b, c on the path and c including b, the result is b, c, b.
                // A unit already done is merely shared by two includers.
                if (state[next] == 1) {
                    cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                    cycle.push_back(next);
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        path.pop_back();
        state[unit] = 2;
    };
    // Every unit is tried as a start, since some may not be reachable from the first.
    for (const auto& [unit, next] : includes)
        if (cycle.empty() && state[unit] == 0)
            visit(unit);
    return cycle;
}

}  // namespace

TEST(Layering, EachFolderIncludesOnlyTheLayersBelowIt)
{
    // The engine and the headless modes build without the screen: nothing
    // below the driver includes display/ or driver/.
    const std::map<std::string, std::set<std::string>> allowed = {
        {"common", {}},
        {"model", {"common"}},
        {"state", {"common", "model"}},
        {"display", {"common", "model", "state"}},
        {"records", {"common", "model", "state"}},
        {"engine", {"common", "model", "state", "records"}},
        {"reports", {"common", "model", "state", "records"}},
        {"headless", {"common", "model", "state", "records", "engine", "reports"}},
        {"driver", {"common", "model", "state", "records", "engine", "reports", "headless", "display"}},
        {"main", {"common", "display", "driver"}},
    };
    std::vector<std::string> curses_users;
    const Includes includes = project_includes(curses_users);
    ASSERT_GT(includes.size(), 20u) << "the source tree was not found at " << SOURCE_ROOT;
    for (const auto& [unit, included] : includes) {
        const std::string folder = folder_of(unit);
        const auto rule = allowed.find(folder);
        // Must stop the test here, because the rule is dereferenced below.
        ASSERT_NE(rule, allowed.end()) << "a folder with no layer: " << folder;
        for (const std::string& other : included) {
            const std::string other_folder = folder_of(other);
            // The table lists direct includes and is not followed transitively, so each permitted
            // folder has to be named in its row.
            EXPECT_TRUE(other_folder == folder || rule->second.count(other_folder) != 0)
                << unit << " includes " << other;
        }
    }
    EXPECT_EQ(curses_users, std::vector<std::string> {"display/terminal.cpp"});
}

TEST(Layering, NoUnitIncludesItselfThroughOthers)
{
    std::vector<std::string> curses_users;
    const std::vector<std::string> cycle = include_cycle(project_includes(curses_users));
    std::string shown;
    // A cycle prints as "b -> c -> b".
    for (const std::string& unit : cycle)
        shown += (shown.empty() ? "" : " -> ") + unit;
    EXPECT_TRUE(cycle.empty()) << shown;
}
