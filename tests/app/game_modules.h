#pragma once
// The program's modules as the entry starts them, over an application
// directory that holds copies of the built archives.

#include <filesystem>

#include "archive/vxkomp.h"
#include "common/apl_dir.h"
#include "shell/VXNet.h"
#include "sound/vxsound_layer.h"

namespace apptest {

inline void CopyGameArchives(const std::filesystem::path& dir) {
    for (const char* name : {"Kvr2.vxk", "Kvr2SFX.vxk", "Zanto.VXK", "VXAbout.VXK"})
        std::filesystem::copy_file(std::filesystem::path(KVR_DATA_DIR) / name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// Starts the archive and sound modules in the current directory; ends them.
class ScopedGameModules {
public:
    ScopedGameModules() {
        vx::SetAplDir(std::filesystem::current_path().string());
        VXK_ModuleStart();
        Vxs_ModuleStart();
        shell::VXNet_ModuleStart();
    }
    ~ScopedGameModules() {
        if (Vxs_IsInitialized()) Vxs_deinit();
        Vxs_ModuleEnd();
        VXK_ModuleEnd();
    }
    ScopedGameModules(const ScopedGameModules&) = delete;
    ScopedGameModules& operator=(const ScopedGameModules&) = delete;
};

}  // namespace apptest
