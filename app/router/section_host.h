#pragma once

class StackRouter;

// A screen that shows the sections of the home frame, one stack router each.
class SectionHost {
public:
    virtual ~SectionHost() = default;

    // Makes the section with this tab index the visible one, building it the
    // first time, and returns its router.
    virtual StackRouter* showSection(int index) = 0;
};
