#pragma once
// Whether the system offers a wave output to play through.

namespace sound {

// True when OpenAL lists a playback device other than its silent "No Output".
bool SystemHasWaveOutput();

}  // namespace sound
