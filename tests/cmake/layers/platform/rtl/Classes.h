// A fixture of the layer test: nothing to compile.
#pragma once
