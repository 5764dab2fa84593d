#pragma once

// What one memory download has delivered so far: the plug-in's last progress
// report and the readings taken. It tells a download that ended short of what
// the gauge announced, or that never got an answer, from a complete one.
class DownloadTally
{
public:
    enum Outcome { Complete, NoAnswer, Empty, Incomplete };

    // A new request: nothing reported, nothing received, and the previous
    // readings still to be cleared once the first new one arrives.
    void start() { *this = DownloadTally(); clearPending = true; }
    void progress(int total, int pos)
    {
        answered = true;
        lastTotal = total;
        lastPos = pos;
    }
    // A stored reading was taken. Returns true for the first one of the
    // download: the time to clear the previous readings.
    bool received()
    {
        answered = true;
        ++count;
        const bool first = clearPending;
        clearPending = false;
        return first;
    }

    Outcome outcome() const
    {
        if (!answered)
            return NoAnswer;
        if (count == 0 && lastTotal <= 0)
            return Empty;
        if (lastPos < lastTotal || count < lastTotal)
            return Incomplete;
        return Complete;
    }
    int readings() const { return count; }
    int announced() const { return lastTotal; }

private:
    bool clearPending = false;
    bool answered = false;
    int lastTotal = 0;
    int lastPos = 0;
    int count = 0;
};
