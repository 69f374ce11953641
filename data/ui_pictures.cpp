// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows' pictures live in this library's resources.
namespace kvr_data {
void UiPicturesLinked() {}
}  // namespace kvr_data
