/*
 * Lays out a client folder from the world that the build left beside the test program's folder,
 * and copies out its default skin. A missing source is reported as a test failure, while file
 * system errors other than a refused link are thrown as exceptions.
 */
#include "tests/support/WorldFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/ChildProcess.h"

namespace testsupport {

namespace fs = std::filesystem;

std::string GeneratedWorldFolder() { return (fs::path(TestProgramFolder()).parent_path() / "world").string(); }

bool LinkWorld(const std::string& dest, const std::vector<std::string>& changed) {
    const fs::path world = GeneratedWorldFolder();
    if (!fs::exists(world / "Basic.dat")) {
        ADD_FAILURE() << "no generated world at " << world << " (the build writes it)";
        return false;
    }
    // Only the hard link reports through ec, so a refusal falls through to the copy below.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(world)) {
        const fs::path relative = fs::relative(entry.path(), world);
        const fs::path target = fs::path(dest) / relative;
        if (entry.is_directory()) {
            fs::create_directories(target);
            continue;
        }
        fs::create_directories(target.parent_path());
        // The client rewrites the server list and the locale file; archives it only reads.
        const std::string name = relative.filename().string();
        // Writing through a hard link would change the generated world for other tests too, so a
        // file is shared only when it is a .dat that nobody rewrites. Skins/Default.skn, for
        // example, is copied because of its extension.
        const bool shared = relative.extension() == ".dat" && name != "Server.dat" && name != "Locale.dat" &&
                            std::find(changed.begin(), changed.end(), relative.string()) == changed.end();
        if (shared) {
            fs::create_hard_link(entry.path(), target, ec);
            if (!ec) continue;
        }
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    }
    return true;
}

void WriteDefaultSkin(const std::string& path) {
    const fs::path skin = fs::path(GeneratedWorldFolder()) / "Skins" / "Default.skn";
    if (!fs::exists(skin)) {
        ADD_FAILURE() << "no generated skin at " << skin << " (the build writes it)";
        return;
    }
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(skin, path, fs::copy_options::overwrite_existing);
}

}  // namespace testsupport
