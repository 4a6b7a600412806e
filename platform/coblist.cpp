/*
 * Implements a doubly linked list of untyped pointers whose nodes are carved out of larger blocks.
 * An insertion takes a node from the free chain, sets its data and then links it in; a removal
 * reads the data, unlinks the node and puts it back on that chain. A POSITION is the node's
 * address, so it holds until the node is freed or the list is cleared. The list does not own what
 * its data pointers refer to.
 */
#include "platform/coblist.h"

#include <new>

#include "platform/archive.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)

struct CListBase::Block {
  // Header of one allocation. Node holds pointers alone, so the array placed right behind this
  // one-pointer header is correctly aligned.
  Block* next;
  // followed by blockSize_ nodes
  Node* Nodes() { return reinterpret_cast<Node*>(this + 1); }
};

CListBase::CListBase(int blockSize) : blockSize_(blockSize > 0 ? blockSize : 10) {}

CListBase::~CListBase() { RemoveAll(); }

// Frees nodes but not the objects they point to. Nodes detached by Unlink live in the same blocks,
// so they die here too, along with outstanding POSITION values.
void CListBase::RemoveAll() {
  while (blocks_) {
    Block* b = blocks_;
    blocks_ = b->next;
    ::operator delete(b);
  }
  head_ = tail_ = free_ = nullptr;
  count_ = 0;
}

CListBase::Node* CListBase::NewNode(Node* prev, Node* next) {
  if (!free_) {
    void* mem = ::operator new(sizeof(Block) + sizeof(Node) * static_cast<size_t>(blockSize_));
    Block* b = static_cast<Block*>(mem);
    b->next = blocks_;
    blocks_ = b;
    Node* nodes = b->Nodes();
    // Filling from the back leaves free_ at nodes[0], so a fresh block hands out its nodes in
    // ascending address order.
    for (int i = blockSize_ - 1; i >= 0; --i) {
      nodes[i].next = free_;
      free_ = &nodes[i];
    }
  }
  Node* n = free_;
  free_ = free_->next;
  n->prev = prev;
  n->next = next;
  n->data = nullptr;
  return n;
}

void CListBase::FreeNode(Node* n) {
  n->next = free_;
  n->prev = nullptr;
  n->data = nullptr;
  free_ = n;
}

// Takes the neighbours from the node itself, so n must be linked in this list; a second call would
// clear head_ and tail_ and lower count_ again.
void CListBase::Unlink(Node* n) {
  if (n->prev) n->prev->next = n->next;
  else head_ = n->next;
  if (n->next) n->next->prev = n->prev;
  else tail_ = n->prev;
  n->prev = n->next = nullptr;
  --count_;
}

void CListBase::LinkAfter(Node* at, Node* n) {
  if (!at) {
    n->prev = nullptr;
    n->next = head_;
    if (head_) head_->prev = n;
    else tail_ = n;
    head_ = n;
  } else {
    n->prev = at;
    n->next = at->next;
    if (at->next) at->next->prev = n;
    else tail_ = n;
    at->next = n;
  }
  ++count_;
}

void CListBase::LinkBefore(Node* at, Node* n) {
  if (!at) {
    n->next = nullptr;
    n->prev = tail_;
    if (tail_) tail_->next = n;
    else head_ = n;
    tail_ = n;
  } else {
    n->next = at;
    n->prev = at->prev;
    if (at->prev) at->prev->next = n;
    else head_ = n;
    at->prev = n;
  }
  ++count_;
}

bool CListBase::OwnsNode(const Node* n) const {
  for (Node* p = head_; p; p = p->next)
    if (p == n) return true;
  return false;
}

void* CListBase::RemoveHeadPtr() {
  Node* n = head_;
  // The list must not be empty. The data is read first because FreeNode clears it.
  void* p = n->data;
  Unlink(n);
  FreeNode(n);
  return p;
}

void* CListBase::RemoveTailPtr() {
  Node* n = tail_;
  void* p = n->data;
  Unlink(n);
  FreeNode(n);
  return p;
}

POSITION CListBase::AddHeadPtr(void* p) {
  Node* n = NewNode(nullptr, nullptr);
  n->data = p;
  LinkAfter(nullptr, n);
  return Pos(n);
}

POSITION CListBase::AddTailPtr(void* p) {
  Node* n = NewNode(nullptr, nullptr);
  n->data = p;
  LinkBefore(nullptr, n);
  return Pos(n);
}

POSITION CListBase::InsertBeforePtr(POSITION pos, void* p) {
  if (!pos) return AddHeadPtr(p);
  Node* n = NewNode(nullptr, nullptr);
  n->data = p;
  LinkBefore(N(pos), n);
  return Pos(n);
}

POSITION CListBase::InsertAfterPtr(POSITION pos, void* p) {
  if (!pos) return AddTailPtr(p);
  Node* n = NewNode(nullptr, nullptr);
  n->data = p;
  LinkAfter(N(pos), n);
  return Pos(n);
}

void CListBase::RemoveAtPos(POSITION pos) {
  Node* n = N(pos);
  Unlink(n);
  FreeNode(n);
}

POSITION CListBase::FindPtr(const void* p, POSITION after) const {
  // The search begins behind the given node, so passing the last hit finds the next duplicate.
  for (Node* n = after ? N(after)->next : head_; n; n = n->next)
    if (n->data == p) return Pos(n);
  return nullptr;
}

POSITION CListBase::FindIndexPos(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  Node* n = head_;
  while (index-- > 0) n = n->next;
  return Pos(n);
}

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint64_t>(GetCount()));
    for (Node* n = head_; n; n = n->next) ar.WriteObject(static_cast<CObject*>(n->data));
  } else {
    // Loading appends to whatever the list already holds; it does not clear it first.
    std::uint32_t count = ar.ReadCount();
    ar.CheckCount(count, 2);  // each object is at least its tag
    while (count-- > 0) AddTail(ar.ReadObject(nullptr));
  }
}
