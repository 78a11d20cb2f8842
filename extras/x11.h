#pragma once

#include <QByteArray>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace pictra::x11 {

// The connection the program's windows are on; nullptr on any other platform.
xcb_connection_t* connection();

// The atom of that name; XCB_ATOM_NONE when the server gives none.
xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name);

// A reply of the server, freed as xcb wants it.
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Owned<Reply> owned(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

} // namespace pictra::x11
