// Doubly linked pointer lists with POSITION handles. Nodes come from blocks that are
// released only by RemoveAll or the destructor: an unlinked node stays valid memory,
// which lets undo detach nodes and link them back later.
#pragma once

#include "platform/object.h"

class CListBase : public CObject {
 public:
  explicit CListBase(int blockSize = 10);
  CListBase(const CListBase&) = delete;
  CListBase& operator=(const CListBase&) = delete;
  ~CListBase() override;

  int GetCount() const { return count_; }
  int GetSize() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  POSITION GetHeadPosition() const { return Pos(head_); }
  POSITION GetTailPosition() const { return Pos(tail_); }

  // Unlinks every node and releases the node memory.
  void RemoveAll();

 protected:
  struct Node {
    Node* next;
    Node* prev;
    void* data;
  };
  static Node* N(POSITION p) { return reinterpret_cast<Node*>(p); }
  static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }

  void* GetHeadPtr() const { return head_->data; }
  void* GetTailPtr() const { return tail_->data; }
  void*& HeadRef() { return head_->data; }
  void*& TailRef() { return tail_->data; }
  void* RemoveHeadPtr();
  void* RemoveTailPtr();
  POSITION AddHeadPtr(void* p);
  POSITION AddTailPtr(void* p);
  POSITION InsertBeforePtr(POSITION pos, void* p);
  POSITION InsertAfterPtr(POSITION pos, void* p);
  void RemoveAtPos(POSITION pos);
  POSITION FindPtr(const void* p, POSITION after) const;
  POSITION FindIndexPos(int index) const;

  // Node-level operations for lists that move nodes without copying.
  Node* NewNode(Node* prev, Node* next);
  void FreeNode(Node* n);  // back to the free chain; never releases memory
  void Unlink(Node* n);    // out of the chain, node kept for the caller
  void LinkAfter(Node* at, Node* n);   // at null: at the head
  void LinkBefore(Node* at, Node* n);  // at null: at the tail
  bool OwnsNode(const Node* n) const;  // a linked node of this list

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;

 private:
  Node* free_ = nullptr;
  struct Block;
  Block* blocks_ = nullptr;
  int blockSize_;
};

// Typed front of the pointer list.
template <class P>
class CTypedPtrListBase : public CListBase {
 public:
  using CListBase::CListBase;

  P& GetHead() { return reinterpret_cast<P&>(HeadRef()); }
  P GetHead() const { return static_cast<P>(GetHeadPtr()); }
  P& GetTail() { return reinterpret_cast<P&>(TailRef()); }
  P GetTail() const { return static_cast<P>(GetTailPtr()); }
  P RemoveHead() { return static_cast<P>(RemoveHeadPtr()); }
  P RemoveTail() { return static_cast<P>(RemoveTailPtr()); }
  POSITION AddHead(P p) { return AddHeadPtr(p); }
  POSITION AddTail(P p) { return AddTailPtr(p); }
  void AddTail(const CTypedPtrListBase* other) {
    for (POSITION pos = other->GetHeadPosition(); pos;) AddTail(other->GetNext(pos));
  }
  void AddHead(const CTypedPtrListBase* other) {
    for (POSITION pos = other->GetTailPosition(); pos;) AddHead(other->GetPrev(pos));
  }
  P& GetNext(POSITION& pos) {
    Node* n = N(pos);
    pos = Pos(n->next);
    return reinterpret_cast<P&>(n->data);
  }
  P GetNext(POSITION& pos) const {
    Node* n = N(pos);
    pos = Pos(n->next);
    return static_cast<P>(n->data);
  }
  P& GetPrev(POSITION& pos) {
    Node* n = N(pos);
    pos = Pos(n->prev);
    return reinterpret_cast<P&>(n->data);
  }
  P GetPrev(POSITION& pos) const {
    Node* n = N(pos);
    pos = Pos(n->prev);
    return static_cast<P>(n->data);
  }
  P& GetAt(POSITION pos) { return reinterpret_cast<P&>(N(pos)->data); }
  P GetAt(POSITION pos) const { return static_cast<P>(N(pos)->data); }
  void SetAt(POSITION pos, P p) { N(pos)->data = p; }
  void RemoveAt(POSITION pos) { RemoveAtPos(pos); }
  POSITION InsertBefore(POSITION pos, P p) { return InsertBeforePtr(pos, p); }
  POSITION InsertAfter(POSITION pos, P p) { return InsertAfterPtr(pos, p); }
  POSITION Find(const void* p, POSITION after = nullptr) const { return FindPtr(p, after); }
  POSITION FindIndex(int index) const { return FindIndexPos(index); }
};

class CPtrList : public CTypedPtrListBase<void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(int blockSize = 10) : CTypedPtrListBase(blockSize) {}
};

// Archived as a count and each object with its class.
class CObList : public CTypedPtrListBase<CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(int blockSize = 10) : CTypedPtrListBase(blockSize) {}
  void Serialize(CArchive& ar) override;
};
