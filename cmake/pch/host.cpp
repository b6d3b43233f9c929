// The precompiled headers are built for this file's target and shared from there.
