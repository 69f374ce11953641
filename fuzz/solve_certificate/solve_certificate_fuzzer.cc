// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks any bytes as a certificate and what --check relies on: an answer
// says which bounds hold, a refusal gives a reason, a certificate read
// writes back to the same bytes, and the same bytes in a file, read as a
// stream, get the same answer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "tools/solve/certificate.h"

namespace {

void Check(bool ok, const char* what) { fuzzsupport::Require(ok, "certificate", what); }

const fuzzsupport::ScratchFile& File() {
    static const fuzzsupport::ScratchFile file{"kvr-solve-certificate-fuzz", "c.cert"};
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const solve::CheckReport r = solve::CheckCertificate(text);
    if (r.ok) {
        Check(r.upperVerified, "a certificate taken without its upper bound");
        Check(r.lowerVerified == (r.header.lower > 0), "a lower bound claimed and not verified, or the reverse");
        Check(r.header.upper >= 1 && r.header.upper < r.header.size * r.header.size, "an upper bound out of range");
        Check(!r.lowerVerified || r.header.lower <= r.header.upper, "verified bounds that contradict");
    } else {
        Check(!r.reason.empty() && !r.upperVerified && !r.lowerVerified, "a refusal without a reason");
    }
    solve::Certificate c;
    std::string reason;
    if (solve::ParseCertificate(text, c, reason))
        Check(solve::WriteCertificate(c) == text, "a certificate read writes back to other bytes");
    else
        Check(!r.ok, "a certificate taken that cannot be read");

    File().Write(text);
    bool cannotOpen = false;
    const solve::CheckReport f = solve::CheckCertificateFile(File().path, &cannotOpen);
    Check(!cannotOpen, "the file cannot be opened");
    Check(f.ok == r.ok && f.reason == r.reason && f.upperVerified == r.upperVerified &&
              f.lowerVerified == r.lowerVerified && f.positions == r.positions,
          "the file reads to another answer than its bytes");
    return 0;
}
