// Compiled with the dictation engine's include folders: the platform fakes belong to tests only.
#include "Platform/Fake/FakeWorkspace.h"
