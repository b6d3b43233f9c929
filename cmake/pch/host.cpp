// SPDX-License-Identifier: GPL-3.0-or-later
// The precompiled headers are built for this file's target and shared from there.
