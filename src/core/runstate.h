#pragma once

// The run's module variables (who is signed in, the reference lists, the board's filters...)
// live in namespaces named after their files. Each module registers how it clears them, so a
// test can start every case as a fresh run with one call.
namespace runstate {

using Reset = void (*)();

// Adds a module's reset. Returns true, so that a module registers from a namespace-scope
// initialiser in its own file.
bool Register(Reset reset);

} // namespace runstate

// Clears every registered module's variables, as at the start of a run.
void ResetRunState();
