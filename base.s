push   %r12
fld1
push   %rbp
push   %rbx
sub    $0x10,%rsp
movss  0x(%rip),%xmm2        #  
fsubs  0x(%rip)        #  
movss  0x(%rip),%xmm0        #  
movss  0x(%rip),%xmm1        #  
movaps %xmm2,%xmm3
andps  0x(%rip),%xmm3        #  
addss  0x(%rip),%xmm0        #  
movss  %xmm2,0xc(%rsp)
ucomiss 0x(%rip),%xmm1        #  
movss  %xmm2,0x(%rip)        #  
movss  %xmm3,0x8(%rsp)
fadds  0x8(%rsp)
movss  %xmm0,0x(%rip)        #  
movss  %xmm2,0x(%rip)        #  
fstps  0x8(%rsp)
movss  0x8(%rsp),%xmm4
movss  %xmm4,0x(%rip)        #  
jp     9293 
je     9360 
movzbl 0x(%rip),%eax        #  
test   %al,%al
je     93fe 
flds   0x8(%rsp)
fsubs  0x(%rip)        #  
sub    $0x10,%rsp
fmull  0x(%rip)        #  
fstpt  (%rsp)
call   6680 
flds   0x1c(%rsp)
fsubs  0x(%rip)        #  
sub    $0x10,%rsp
fmull  0x(%rip)        #  
mov    %rax,%rbx
fstpt  (%rsp)
call   6680 
movslq 0x(%rip),%rdx        #  
add    $0x20,%rsp
cmp    %rdx,%rbx
jae    94b8 
movslq 0x(%rip),%rdx        #  
cmp    %rdx,%rax
jae    94b8 
mov    0x(%rip),%rdi        #  
mov    %rax,0x(%rip)        #  
mov    %rbx,0x(%rip)        #  
movslq 0x138(%rdi),%rdx
add    0x140(%rdi),%rbx
imul   %rdx,%rax
movzbl 0x(%rip),%edx        #  
mov    %dl,(%rbx,%rax,1)
mov    0x1a0(%rdi),%rax
sub    $0x1,%rax
mov    %rax,0x1a0(%rdi)
test   %rax,%rax
jle    94a8 
add    $0x10,%rsp
pop    %rbx
pop    %rbp
pop    %r12
ret
cs nopw 0x0(%rax,%rax,1)
movss  %xmm0,0x8(%rsp)
flds   0x8(%rsp)
sub    $0x10,%rsp
fstpt  (%rsp)
call   6680 
mov    $0x,%edx
pop    %rcx
pop    %rsi
add    %rax,%rdx
shr    $0x20,%rdx
jne    94e8 
movslq %eax,%rbx
cltd
lea    0x(%rip),%r12        #  
imul   $0x,%rbx,%rbx
shr    $0x20,%rbx
add    %eax,%ebx
sar    $0x3,%ebx
sub    %edx,%ebx
mov    %ebx,%edx
shl    $0x4,%edx
sub    %ebx,%edx
mov    %eax,%ebx
movzbl 0x(%rip),%eax        #  
sub    %edx,%ebx
test   %al,%al
je     9450 
cmp    0x(%rip),%ebx        #  
jae    9550 
movss  0x(%rip),%xmm5        #  
movss  0x(%rip),%xmm6        #  
mov    %bl,0x(%rip)        #  
movss  %xmm5,0xc(%rsp)
movss  %xmm6,0x8(%rsp)
movzbl 0x(%rip),%eax        #  
test   %al,%al
jne    92a2 
lea    0x(%rip),%rbp        #  
mov    %rbp,%rdi
call   6920 
test   %eax,%eax
je     92a2 
call   faa0 
lea    0x(%rip),%r12        #  
mov    %rax,%rsi
mov    %r12,%rdi
call    
lea    0x(%rip),%rdx        #  
mov    %r12,%rsi
lea    0x2b3(%rip),%rdi        # 96f0 
call   6450 
mov    %rbp,%rdi
call   6310 
jmp    92a2 
nop
lea    0x(%rip),%rbp        #  
lea    0x(%rip),%r12        #  
mov    %rbp,%rdi
call   6920 
test   %eax,%eax
je     93c1 
call   faa0 
mov    %rax,%rsi
mov    %r12,%rdi
call    
lea    0x(%rip),%rdx        #  
mov    %r12,%rsi
lea    0x261(%rip),%rdi        # 96f0 
call   6450 
mov    %rbp,%rdi
call   6310 
jmp    93c1 
nopl   0x0(%rax)
add    $0x10,%rsp
pop    %rbx
pop    %rbp
pop    %r12
jmp    aec0 
nopl   (%rax)
mov    0x(%rip),%edx        #  
test   %edx,%edx
je     6a43 
movq   %rbx,%xmm0
movq   %rax,%xmm7
punpcklqdq %xmm7,%xmm0
movups %xmm0,0x(%rip)        #  
add    $0x10,%rsp
pop    %rbx
pop    %rbp
pop    %r12
ret
nopl   0x0(%rax)
movzbl 0x(%rip),%eax        #  
test   %al,%al
jne    6a6a 
lea    0x(%rip),%rbp        #  
mov    %rbp,%rdi
call   6920 
test   %eax,%eax
je     6a94 
call   faa0 
lea    0x(%rip),%r12        #  
mov    %rax,%rsi
mov    %r12,%rdi
call    
lea    0x(%rip),%rdx        #  
mov    %r12,%rsi
lea    0x1ba(%rip),%rdi        # 96f0 
call   6450 
mov    %rbp,%rdi
call   6310 
jmp    6a71 
mov    %rax,%rbx
jmp    6a10 
jmp    6a20 
mov    %rax,%rbx
jmp    6a10 
mov    %rax,%rbx
jmp    6a10 
data16 cs nopw 0x0(%rax,%rax,1)
