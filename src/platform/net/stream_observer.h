#pragma once

namespace platform::net {

class StreamReader;
class StreamWriter;

// State streams for the game. A component that also derives from this, on the object of a network
// view, is written on the view's owner at the stream rate and read on the other devices. All such
// components of the object share one update, each in the object's component order, so the reading
// side must read exactly what the writing side wrote. An update with no values is not sent.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void writeStream(StreamWriter& stream) = 0;
    virtual void readStream(StreamReader& stream) = 0;
};

}  // namespace platform::net
