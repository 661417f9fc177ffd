#pragma once

// The create-task grid's column indexes; -1 means the grid has no such column.
struct CtGridCols {
    long ParcelID = -1, Pin = -1, Status = -1, Active = -1, Acreage = -1, Legal = -1, Research = -1,
         CantLocate = -1, Delivered = -1, SubName = -1, ActiveDate = -1, ModDate = -1, ParcelType = -1,
         ParentPin = -1, ParentID = -1, EsriParcelType = -1, FeatureOID = -1, Dirty = -1, Role = -1,
         Transaction = -1;

    // Every index back to -1.
    void Reset() { *this = CtGridCols(); }
};
