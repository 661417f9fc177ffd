#pragma once

// An object behind an added page of the right-hand tab control: a linked view
// or the vendor plug-in. Users test each item's class before use.
class TabObject {
public:
    virtual ~TabObject() = default;
};
