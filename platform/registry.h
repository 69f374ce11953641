#pragma once
// A registry in the manner of the Windows one, kept in two text files.
//
// HKEY_CURRENT_USER lives in $XDG_CONFIG_HOME/ZANTO Software/user.reg
// (default ~/.config), HKEY_LOCAL_MACHINE in
// $XDG_DATA_HOME/ZANTO Software/system.reg (default ~/.local/share). Key
// paths are "\"-separated; key and value names are compared without regard
// to ASCII letter case. Only string values exist. Every change rewrites its
// hive file atomically. Lines of a hive that cannot be parsed read as
// nothing and are written back unchanged.

#include <optional>
#include <string>

namespace platform {

enum class RootKey { CurrentUser, LocalMachine };

// The folder of a hive, read from the environment at every call.
std::string HiveFolder(RootKey root);
// The hive file itself.
std::string HiveFile(RootKey root);

// One session on a hive: a root and the key opened last, like the registry
// object of the Windows toolkit. It holds no file open between calls.
class Registry {
public:
    explicit Registry(RootKey root) : root_(root) {}

    // Opens key (relative to the current key, or from the root when it
    // starts with "\"); with canCreate a missing key is created and stored.
    // False when the key is missing and may not be created, or storing fails.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();

    // The key exists (relative to the current key, or from the root when it
    // starts with "\"). A key exists when it was created or has a subkey.
    bool KeyExists(const std::string& key) const;
    bool ValueExists(const std::string& name) const;

    // The string value name of the current key, or std::nullopt.
    std::optional<std::string> ReadString(const std::string& name) const;
    // Stores the value under the current key; false when the hive cannot be written.
    bool WriteString(const std::string& name, const std::string& value);

    // The current key from the root, "" when none is open.
    const std::string& CurrentPath() const { return current_; }

private:
    RootKey root_;
    std::string current_;
    bool open_ = false;
};

}  // namespace platform
