// The caller's buffers queued on a capture device and how far the front one is
// filled, shared by the back ends; the device guards it with its own lock.
#pragma once

#include <deque>

#include "platform/sound/WaveDevice.h"

namespace sound {

class CaptureQueue {
public:
    bool empty() const { return m_buffers.empty(); }
    WaveBuffer* front() const { return m_buffers.front(); }
    size_t filled() const { return m_filled; } // bytes already in the front buffer

    // Takes an empty buffer at the back.
    void Add(WaveBuffer* buffer)
    {
        buffer->bytesRecorded.store(0);
        buffer->done.store(false);
        m_buffers.push_back(buffer);
    }
    // Notes `bytes` more in the front buffer; it is done once no further
    // frame fits.
    void Filled(size_t bytes, uint32_t blockAlign)
    {
        m_filled += bytes;
        if (m_buffers.front()->length - m_filled < blockAlign)
            FinishFront();
    }
    // Marks the front buffer done with what it holds.
    void FinishFront()
    {
        WaveBuffer* b = m_buffers.front();
        b->bytesRecorded.store(static_cast<uint32_t>(m_filled));
        b->done.store(true);
        m_buffers.pop_front();
        m_filled = 0;
    }
    // On a stop: a partly filled front buffer is done, the empty ones stay.
    void FinishPartial()
    {
        if (!m_buffers.empty() && m_filled > 0)
            FinishFront();
    }
    void FinishAll()
    {
        while (!m_buffers.empty())
            FinishFront();
    }
    // Lets go of every buffer without marking it.
    void Clear()
    {
        m_buffers.clear();
        m_filled = 0;
    }

private:
    std::deque<WaveBuffer*> m_buffers;
    size_t m_filled = 0;
};

} // namespace sound
