#pragma once
// A static event of the gameplay loop: the host's event, named as the game's
// design names it. Its handlers are (receiving object, member function) pairs;
// unsubscription matches both halves, raises follow subscription order and
// call the list as it stood when they began, and raises may nest. The event
// never checks that a receiver is alive: receivers unsubscribe before they
// are destroyed (a host::Subscription does it for them).

#include "host/core/Event.h"

template <class... Args>
using MulticastEvent = host::Event<Args...>;
