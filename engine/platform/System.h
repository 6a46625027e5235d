#pragma once
// The operating system's side of Application and the save store, one
// implementation a platform (desktop/ or web/ beside this file).
#include <string>

namespace engine::platform {

// Whether the machine has a network connection that is up (not loopback).
bool NetworkReachable();
// Hands an http(s) URL to the system's browser; false when that could not start.
bool OpenInBrowser(const std::string& url);
// Called after a save commits: what the files hold now reaches lasting
// storage. The desktop's files are already there.
void PersistFiles();

}  // namespace engine::platform
