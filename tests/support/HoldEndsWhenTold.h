#pragma once

// Another program's hold that is to outlast the program's lock wait, ended
// by what the program does rather than by a clock: it stands until the
// clerk is shown the box that the register was busy (the program waited for
// it and gave up) and ends while that box stands, so that anything the
// command still did after telling the clerk would find the register free.
// A box shown without waiting to be closed ends nothing: the hold then
// stands until the test ends it once the command has returned.
//
//   auto hold = std::make_unique<OtherProgramHold>(...);
//   HoldEndsWhenTold ender(prompter, *hold, "The register was busy");
//   runTheCommand();
//   EXPECT_TRUE(ender.Stood(*hold)) << "the command gave up while the hold stood";
//   hold->End();

#include "OtherProgramHold.h"
#include "ScriptedPrompter.h"

class HoldEndsWhenTold {
public:
    HoldEndsWhenTold(ScriptedPrompter &prompter, OtherProgramHold &hold, const QString &boxText)
        : m_prompter(prompter)
    {
        m_prompter.whileShown = [this, &hold, boxText](const ScriptedPrompter::Shown &shown) {
            if (m_told || !shown.text.contains(boxText))
                return;
            m_told = true;
            m_heldWhenTold = hold.Held();
            hold.End();
        };
    }
    ~HoldEndsWhenTold() { m_prompter.whileShown = nullptr; }
    HoldEndsWhenTold(const HoldEndsWhenTold &) = delete;
    HoldEndsWhenTold &operator=(const HoldEndsWhenTold &) = delete;

    // True when the clerk was told while the hold stood, or, told by no box
    // that waits, when the hold stands now.
    bool Stood(const OtherProgramHold &hold) const { return m_told ? m_heldWhenTold : hold.Held(); }
    bool Told() const { return m_told; }

private:
    ScriptedPrompter &m_prompter;
    bool m_told = false;
    bool m_heldWhenTold = false;
};
