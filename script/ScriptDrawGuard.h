// While a list's draw handler runs, the layers are being drawn and the list walks its cells: a
// host call that would change panes or cells then would pull them from under the walk, so it is
// refused as a runtime error. Main thread only.
#pragma once

class ScriptDrawGuard {
public:
    ScriptDrawGuard() { ++depth_; }
    ~ScriptDrawGuard() { --depth_; }
    ScriptDrawGuard(const ScriptDrawGuard&) = delete;
    ScriptDrawGuard& operator=(const ScriptDrawGuard&) = delete;

    static bool IsDrawing() { return depth_ > 0; }
    // A runtime error of kind Refused naming the change, while a draw handler runs.
    static void Refuse(const char16_t* change);

private:
    static inline int depth_ = 0;
};
