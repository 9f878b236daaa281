// CObject: the base of the stored records. A record is written by calling its
// own Serialize; the base writes nothing and no class tag is ever stored.
#pragma once

class CArchive;

class CObject {
public:
    virtual ~CObject() = default;
    virtual void Serialize(CArchive&) { }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
